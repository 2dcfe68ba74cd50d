import { mountGallery } from "../bootstrap";
import { ChartGallery } from "./ChartGallery";
import { chartLab } from "./chartLab";

// The UI benchmark mounts charts through the same components the page shows; with
// ?bench the page stays empty, so its figures are the charts' own cost.
window.chartLab = chartLab;
mountGallery(new URLSearchParams(window.location.search).has("bench") ? null : <ChartGallery />);
