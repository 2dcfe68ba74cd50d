// The page's only door to the native side: commands of the command table, the
// shell's built-in services and named events. In a plain browser (development and
// browser tests) every call fails with a clear text and no event ever arrives.

export interface NativeEvent<T> {
  event: string;
  payload: T;
}
export type NativeEventHandler<T> = (event: NativeEvent<T>) => void;
export type Unlisten = () => void;

interface DesktopBridge {
  invoke(name: string, args?: Record<string, unknown>): Promise<unknown>;
  shell(name: string, args?: Record<string, unknown>): Promise<unknown>;
  listen(event: string, handler: NativeEventHandler<unknown>): Unlisten;
}

declare global {
  interface Window {
    __QUORVEL__?: DesktopBridge;
  }
}

function desktopBridge(): DesktopBridge | undefined {
  return typeof window === "undefined" ? undefined : window.__QUORVEL__;
}

export function isDesktopShell(): boolean {
  return desktopBridge() !== undefined;
}

function unavailable(name: string): Promise<never> {
  // Native calls fail with one text, as the desktop shell's own errors do.
  return Promise.reject(`${name} needs the Quorvel desktop app: the desktop shell is not available here`);
}

/** Calls a command of the command table; rejects with the command's error text. */
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = desktopBridge();
  return bridge ? (bridge.invoke(name, args) as Promise<T>) : unavailable(name);
}

function shell<T = unknown>(name: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = desktopBridge();
  return bridge ? (bridge.shell(name, args) as Promise<T>) : unavailable(name);
}

/** Subscribes to a named native event; resolves to the function that unsubscribes. */
export async function listen<T>(event: string, handler: NativeEventHandler<T>): Promise<Unlisten> {
  const bridge = desktopBridge();
  if (!bridge) return () => {};
  return bridge.listen(event, handler as NativeEventHandler<unknown>);
}

export const appWindow = {
  minimize: () => shell<null>("window_minimize"),
  toggleMaximize: () => shell<null>("window_toggle_maximize"),
  isFullscreen: () => shell<boolean>("window_is_fullscreen"),
  setFullscreen: (fullscreen: boolean) => shell<null>("window_set_fullscreen", { fullscreen }),
  close: () => shell<null>("window_close"),
  startDragging: () => shell<null>("window_start_dragging"),
  /** The web view shows WebGL drawings only once this is called (the desktop shell draws without them at first). */
  enableWebgl: () => shell<null>("window_enable_webgl"),
};

export const getVersion = () => shell<string>("app_version");
export const openUrl = (url: string) => shell<null>("opener_open_url", { url });
export const revealItem = (path: string) => shell<null>("opener_reveal_item", { path });
export const restartApp = () => shell<null>("process_restart");
export const exitApp = (code = 0) => shell<null>("process_exit", { code });

/** The token store of the desktop shell: protected per-user storage for access tokens. */
export const nativeTokenStore = {
  snapshot: () => shell<Record<string, string>>("token_store_snapshot"),
  write: (key: string, value: string) => shell<null>("token_store_write", { key, value }),
  remove: (key: string) => shell<null>("token_store_remove", { key }),
};

/** What the updater's check reports when the manifest offers a newer version. */
export interface UpdateInfo {
  version: string;
  currentVersion: string;
  date: string;
  body: string;
}

/** Download progress, delivered as "updater:progress" events. */
export type UpdateProgressEvent =
  | { event: "Started"; data: { contentLength: number | null } }
  | { event: "Progress"; data: { chunkLength: number } }
  | { event: "Finished" };

export const UPDATER_PROGRESS_EVENT = "updater:progress";

export const nativeUpdater = {
  check: () => shell<UpdateInfo | null>("updater_check"),
  downloadAndInstall: () => shell<null>("updater_download_and_install"),
};

/**
 * A run of text as the report page laid it out, in CSS pixels of the page (origin top-left):
 * `y` is the top of the run's line box, `height` its font size. The PDF export lays these
 * as an invisible, searchable text layer over the page's picture.
 */
export interface ReportTextRun {
  text: string;
  x: number;
  y: number;
  width: number;
  height: number;
}

/**
 * The arguments of `export_report_pdf`. Each image is a page's PNG (or JPEG) bytes, as a
 * base64 string (compact) or a list of integers 0-255; `textRuns`, when given, holds one
 * list of runs per image. `stagedPages` names pages handed over before with
 * `stage_report_page`; they come first. The command answers the written file's path, or
 * null when the save dialog was cancelled.
 */
export interface ExportReportPdfArgs {
  title: string;
  pageWidthPx: number;
  pageHeightPx: number;
  images: (string | number[])[];
  textRuns?: ReportTextRun[][];
  stagedPages?: string;
}

/** The arguments of `stage_report_page`: one page kept for the export `exportId`. */
export interface StageReportPageArgs {
  exportId: string;
  image: string | number[];
  textRuns?: ReportTextRun[];
}

/** Sent after each page of an export is built. */
export interface ReportExportProgress {
  page: number;
  pages: number;
}

export const REPORT_EXPORT_PROGRESS_EVENT = "report:export-progress";

/** Marks an element as a window drag region (see the title bars). */
export const dragRegion = { "data-drag-region": "" } as const;
