import { mountGallery } from "../bootstrap";
import { DocumentGallery } from "./DocumentGallery";
import { documentLab } from "./documentLab";

// The UI benchmark mounts large records through the same view the page shows; with
// ?bench the page stays empty, so its figures are the view's own cost.
window.documentLab = documentLab;
mountGallery(new URLSearchParams(window.location.search).has("bench") ? null : <DocumentGallery />);
