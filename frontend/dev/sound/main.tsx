import { mountGallery } from "../bootstrap";
import { SoundGallery } from "./SoundGallery";
import { soundLab } from "./soundLab";

// Tests and the UI benchmark drive the same renderer the page uses.
window.soundLab = soundLab;
mountGallery(<SoundGallery />);
