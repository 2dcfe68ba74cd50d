import { mountGallery } from "../bootstrap";
import { ChartGallery } from "./ChartGallery";
import { chartLab } from "./chartLab";

// The UI benchmark mounts charts through the same components the page shows.
window.chartLab = chartLab;
mountGallery(<ChartGallery />);
