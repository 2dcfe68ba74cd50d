import { writeFileSync } from "node:fs";
import { join } from "node:path";
import { expect, test } from "@playwright/test";
import { type StartedServer, startServer } from "../../tools/local-server/test-support/startServer.mjs";
import type { DesktopApp } from "../support/desktopApp";
import { waitFor } from "../support/display";
import { dropFilesFromAnotherApp } from "../support/dragSource";
import { chooseInFileDialog } from "../support/fileDialog";
import { homeForServer, startSignedIn } from "../support/signedInDesktop";
import { theOnlyWindow, windowOrigin } from "../support/x11";

// Files attached to a record in the real app: picked with the desktop's file dialog,
// read by the native side and uploaded; and dropped onto a box from another application.

let server: StartedServer;
let home: { home: string; remove(): void };
let app: DesktopApp;
let appWindow: string;

test.beforeAll(async () => {
  server = await startServer();
  home = homeForServer(server);
  app = await startSignedIn(server, home.home, { os_dock_capacity: "1", os_data_left_width: "400" });
  appWindow = await theOnlyWindow(app.display.display, "Quorvel");
});
test.afterAll(async () => {
  // After the real file dialog has answered, GTK sometimes hands one more event to the
  // dialog it has already unrealized (seen under Xvfb with keys sent by xdotool, not yet
  // explained); only that critical is let through here.
  await app?.stop([/gtk_widget_event: assertion 'WIDGET_REALIZED_FOR_EVENT/]);
  await server?.stop();
  home?.remove();
});

/** Opens the n-th row of the list into the (emptied) left dock slot; answers its document id. */
async function dockRow(index: number): Promise<string> {
  await app.execute(`document.querySelector('[data-box-id="dock-left"] [aria-label="close"]')?.click()`);
  await waitFor(
    async () => !(await app.execute<boolean>(`return !!document.querySelector('[data-box-id="dock-left"]')`)),
  );
  const documentId = await app.execute<string>(
    "const row = document.querySelectorAll('[data-row-id]')[arguments[0]]; row.click(); return row.dataset.rowId",
    index,
  );
  await waitFor(() =>
    app.execute<boolean>(`return !!document.querySelector('[data-box-id="dock-left"] [data-field-key]')`),
  );
  return documentId;
}

async function filesOf(documentId: string): Promise<string[]> {
  const token = await app.call("shell", "token_store_snapshot");
  const answer = await fetch(`${server.baseUrl}api/filesFetch`, {
    method: "POST",
    headers: {
      "Content-Type": "application/json",
      Authorization: `Bearer ${(token as { value: Record<string, string> }).value.localAccessToken}`,
    },
    body: JSON.stringify({ document_id: documentId, options: { folder_entity: "order" } }),
  });
  return ((await answer.json()) as { file_docs: { file_name: string }[] }).file_docs.map(
    (file) => file.file_name,
  );
}

test("a file picked in the desktop's file dialog is read and uploaded to the record", async () => {
  const display = app.display.display;
  const documentId = await dockRow(0);
  const picked = join(home.home, "delivery note.pdf");
  writeFileSync(picked, Buffer.from([37, 80, 68, 70, 0, 255]));

  // The files button comes with the box's schema, which may load after its fields.
  const filesButton = `[...document.querySelectorAll('[data-box-id="dock-left"] .os-box__footer-button')].find((b) => b.textContent === "files")`;
  await waitFor(() => app.execute<boolean>(`return !!${filesButton}`));
  await app.execute(`${filesButton}.click()`);
  // The files panel's "ADD FILE" opens the desktop's file dialog.
  const addFile = `[...document.querySelectorAll('[aria-label="Files"] button')].find((b) => b.textContent === "ADD FILE")`;
  await waitFor(() => app.execute<boolean>(`return !!${addFile}`));
  await app.execute(`${addFile}.click()`);
  await chooseInFileDialog(display, picked);

  await waitFor(async () => (await filesOf(documentId)).length > 0, 20_000);
  expect(await filesOf(documentId)).toEqual(["delivery note.pdf"]);
  // The panel lists it as a card: its name, its status and who added it.
  const card = "document.querySelector('[aria-label=\"Files\"] .os-files__card')";
  await waitFor(() => app.execute<boolean>(`return !!${card}?.textContent.includes('delivery note.pdf')`));
  expect(await app.execute<string>(`return ${card}.querySelector('.os-tag').textContent`)).toBe("Processed");
  expect(await app.execute<string>(`return ${card}.textContent`)).toContain("Avery Quinn");
  // A path the dialog never gave is not read.
  expect(await app.call("invoke", "read_file_bytes", { path: "/etc/hostname" })).toEqual({
    ok: false,
    error: "only files chosen in the file dialog can be read, and /etc/hostname was not",
  });
  expect(await app.call("invoke", "read_file_bytes", { path: picked })).toEqual({
    ok: true,
    value: [37, 80, 68, 70, 0, 255],
  });
});

test("a file dropped from another application onto a box is uploaded to its record", async () => {
  const display = app.display.display;
  const documentId = await dockRow(1);
  const dropped = join(home.home, "photo.png");
  writeFileSync(dropped, Buffer.from([137, 80, 78, 71]));
  const box = await app.execute<{ x: number; y: number; width: number; height: number }>(
    `const r = document.querySelector('[data-box-id="dock-left"] .os-box__content').getBoundingClientRect();
     return { x: r.x, y: r.y, width: r.width, height: r.height };`,
  );
  const origin = await windowOrigin(display, appWindow);
  // The box under the pointer is marked as the drop target while the files hover.
  const marked = () =>
    app.execute<boolean>(
      `return document.querySelector('[data-box-id="dock-left"]').hasAttribute('data-drop-target')`,
    );
  await dropFilesFromAnotherApp(
    display,
    [dropped],
    { x: origin.x + box.x + box.width / 2, y: origin.y + box.y + box.height / 2 },
    marked,
  );
  await waitFor(async () => (await filesOf(documentId)).length > 0, 20_000);
  expect(await filesOf(documentId)).toEqual(["photo.png"]);
  expect(await marked()).toBe(false);
});
