import { waitFor } from "./display";
import { theOnlyWindow, visibleWindowsNamed, xdotool } from "./x11";

/**
 * Chooses one file in the app's open file dialog ("Select files to upload") by typing
 * its path: Ctrl+L focuses the location entry, Return chooses the file (once more if
 * the entry was still completing the name). Resolves when the dialog has closed.
 * The pause before Return and the long wait before a second one keep a key press from
 * reaching a dialog that is already going away, which GTK reports as a critical.
 */
export async function chooseInFileDialog(display: string, path: string): Promise<void> {
  const dialog = await theOnlyWindow(display, "Select files to upload");
  await xdotool(display, "windowactivate", "--sync", dialog);
  await waitFor(async () => (await xdotool(display, "getactivewindow")).trim() === dialog);
  await xdotool(display, "key", "ctrl+l");
  await xdotool(display, "type", "--delay", "15", path);
  await new Promise((settled) => setTimeout(settled, 400));
  await xdotool(display, "key", "Return");
  let pressed = Date.now();
  await waitFor(async () => {
    if ((await visibleWindowsNamed(display, "Select files to upload")).length === 0) return true;
    if (Date.now() - pressed > 4000) {
      await xdotool(display, "key", "Return");
      pressed = Date.now();
    }
    return false;
  }, 15_000);
}
