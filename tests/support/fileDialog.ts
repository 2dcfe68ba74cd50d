import { waitFor } from "./display";
import { theOnlyWindow, visibleWindowsNamed, xdotool } from "./x11";

/**
 * Activates the app's file dialog titled `title`, presses `focus` and types `path` into
 * the entry it focuses, then presses Return (once more if the entry was still completing
 * the name). Resolves when the dialog has closed. Return is released only after the
 * dialog has gone: a release reaching the closing dialog lands on an unrealised widget,
 * which GTK reports as a critical.
 */
async function typePathInFileDialog(
  display: string,
  title: string,
  focus: string,
  path: string,
): Promise<void> {
  const dialog = await theOnlyWindow(display, title);
  await xdotool(display, "windowactivate", "--sync", dialog);
  await waitFor(async () => (await xdotool(display, "getactivewindow")).trim() === dialog);
  await xdotool(display, "key", focus);
  await xdotool(display, "type", "--delay", "15", path);
  await new Promise((settled) => setTimeout(settled, 400));
  await xdotool(display, "keydown", "Return");
  let pressed = Date.now();
  try {
    await waitFor(async () => {
      if ((await visibleWindowsNamed(display, title)).length === 0) return true;
      if (Date.now() - pressed > 4000) {
        await xdotool(display, "keyup", "Return");
        await xdotool(display, "keydown", "Return");
        pressed = Date.now();
      }
      return false;
    }, 15_000);
  } finally {
    await xdotool(display, "keyup", "Return");
  }
}

/** Chooses one file in the open dialog ("Select files to upload"): Ctrl+L focuses the location entry. */
export async function chooseInFileDialog(display: string, path: string): Promise<void> {
  await typePathInFileDialog(display, "Select files to upload", "ctrl+l", path);
}

/** Saves as `path` in the save dialog titled `title`: the suggested name is selected over and replaced. */
export async function saveInFileDialog(display: string, title: string, path: string): Promise<void> {
  await typePathInFileDialog(display, title, "ctrl+a", path);
}

/** Cancels the dialog titled `title` with Escape; resolves when it has closed. */
export async function cancelFileDialog(display: string, title: string): Promise<void> {
  const dialog = await theOnlyWindow(display, title);
  await xdotool(display, "windowactivate", "--sync", dialog);
  await waitFor(async () => (await xdotool(display, "getactivewindow")).trim() === dialog);
  await xdotool(display, "key", "Escape");
  await waitFor(async () => (await visibleWindowsNamed(display, title)).length === 0, 15_000);
}
