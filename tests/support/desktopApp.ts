import { type ChildProcess, spawn } from "node:child_process";
import { once } from "node:events";
import { mkdtempSync, rmSync } from "node:fs";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { startDisplay, stopProcess, type VirtualDisplay, waitFor } from "./display";
import { buildDir, repoRoot } from "./paths";
import { hasEnded, processTree } from "./processes";

export { buildDir, repoRoot };
// QUORVEL_TEST_APP_BINARY runs the suite against another build of the app (relative to the
// repository root or absolute), e.g. build-asan/quorvel from scripts/asan-desktop.sh.
export const appBinary = process.env.QUORVEL_TEST_APP_BINARY
  ? resolve(repoRoot, process.env.QUORVEL_TEST_APP_BINARY)
  : join(buildDir, "quorvel");

export type InvokeOutcome = { ok: true; value: unknown } | { ok: false; error: unknown };

export interface DesktopAppOptions {
  binary?: string;
  env?: Record<string, string>; // extra environment for the app
  home?: string; // reuse a home folder (restarts, stored settings)
  args?: string[]; // command-line arguments after --automation
}

// The real desktop app under Xvfb, driven through WebKitWebDriver: scripts run in
// its page, and the page calls the native side through its own bridge.
export class DesktopApp {
  private constructor(
    readonly display: VirtualDisplay,
    readonly home: string,
    private readonly environment: NodeJS.ProcessEnv,
    private readonly driver: ChildProcess,
    private readonly base: string,
    private readonly sessionId: string,
    private readonly ownsHome: boolean,
    private readonly output: { text: string },
  ) {}

  static async start(options: DesktopAppOptions = {}): Promise<DesktopApp> {
    const display = await startDisplay();
    const home = options.home ?? mkdtempSync(join(tmpdir(), "quorvel-home-"));
    const port = await freePort();
    const environment = {
      ...desktopEnvironment(display.display, home),
      // Settings GTK writes (the file dialog's) stay in memory: the test display has no
      // session bus for dconf, which would warn on every write.
      GSETTINGS_BACKEND: "memory",
      ...options.env,
    };
    // WebKitWebDriver starts the app itself and passes its environment on.
    const driver = spawn("WebKitWebDriver", [`--port=${port}`, "--host=127.0.0.1"], {
      env: environment,
      stdio: ["ignore", "ignore", "pipe"],
    });
    // The app inherits the driver's standard error: GLib's warnings arrive here.
    const output = { text: "" };
    driver.stderr?.on("data", (chunk: Buffer) => {
      output.text += chunk.toString();
    });
    const base = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await fetch(`${base}/status`)).ok);
    const created = (await request(base, "POST", "/session", {
      capabilities: {
        alwaysMatch: {
          "webkitgtk:browserOptions": {
            binary: options.binary ?? appBinary,
            args: ["--automation", ...(options.args ?? [])],
          },
        },
      },
    })) as { sessionId: string };
    const app = new DesktopApp(
      display,
      home,
      environment,
      driver,
      base,
      created.sessionId,
      !options.home,
      output,
    );
    await app.waitForPage();
    return app;
  }

  private async waitForPage(): Promise<void> {
    await waitFor(() =>
      this.execute<boolean>("return document.readyState === 'complete' && !!window.__QUORVEL__"),
    );
  }

  /** Runs a script in the page (WebDriver "execute sync"). */
  async execute<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await request(this.base, "POST", `/session/${this.sessionId}/execute/sync`, {
      script,
      args,
    })) as T;
  }

  /** Runs an async function body in the page; `done` is its last argument. */
  async executeAsync<T>(script: string, ...args: unknown[]): Promise<T> {
    return (await request(this.base, "POST", `/session/${this.sessionId}/execute/async`, {
      script,
      args,
    })) as T;
  }

  /** Calls the page bridge: kind "invoke" (command table) or "shell" (built-in services). */
  async call(
    kind: "invoke" | "shell",
    name: string,
    args: Record<string, unknown> = {},
  ): Promise<InvokeOutcome> {
    return this.executeAsync<InvokeOutcome>(
      `const [kind, name, args, done] = arguments;
       window.__QUORVEL__[kind](name, args).then((value) => done({ ok: true, value }), (error) => done({ ok: false, error }));`,
      kind,
      name,
      args,
    );
  }

  /** Starts the app binary once more as this app's user would (same home and display); resolves with its exit code. */
  async startAgain(args: string[]): Promise<number | null> {
    const again = spawn(appBinary, args, { env: this.environment, stdio: "ignore" });
    const [code] = await once(again, "exit");
    return code as number | null;
  }

  /** Ends the app process at once with SIGKILL, as a crash or a killed session would; `stop` still cleans up. */
  async kill(): Promise<void> {
    const app = processTree(this.driver.pid ?? -1).find((info) => info.name === "quorvel");
    if (!app) throw new Error("the app process was not found");
    process.kill(app.pid, "SIGKILL");
    await waitFor(async () => hasEnded(app.pid));
  }

  /** Gives a file input of the page a file from disk, as choosing it would (WebDriver "element send keys"). */
  async setInputFile(selector: string, path: string): Promise<void> {
    const element = (await request(this.base, "POST", `/session/${this.sessionId}/element`, {
      using: "css selector",
      value: selector,
    })) as Record<string, string>;
    const id = Object.values(element)[0];
    await request(this.base, "POST", `/session/${this.sessionId}/element/${id}/value`, { text: path });
  }

  /** Navigates the main frame (WebDriver "navigate to"). */
  async navigate(url: string): Promise<void> {
    await request(this.base, "POST", `/session/${this.sessionId}/url`, { url });
  }

  async screenshotPng(): Promise<Buffer> {
    const data = (await request(this.base, "GET", `/session/${this.sessionId}/screenshot`)) as string;
    return Buffer.from(data, "base64");
  }

  /**
   * Closes the app and ends its driver and display. Fails when the app printed a GLib
   * critical at any time, its shutdown included, other than the ones `known` matches.
   */
  async stop(known: RegExp[] = []): Promise<void> {
    await request(this.base, "DELETE", `/session/${this.sessionId}`).catch(() => undefined);
    // Everything the app wrote, up to its last line: the pipe closes once the driver,
    // the app and its web processes have all gone (a straggler gets 5 s).
    const stderr = this.driver.stderr;
    const drained = stderr && !stderr.closed ? once(stderr, "close") : Promise.resolve();
    await stopProcess(this.driver);
    await Promise.race([drained, new Promise((settle) => setTimeout(settle, 5000))]);
    await this.display.stop();
    if (this.ownsHome) rmSync(this.home, { recursive: true, force: true });
    const criticals = glibCriticals(this.output.text).filter(
      (line) => !known.some((pattern) => pattern.test(line)),
    );
    if (criticals.length > 0) throw new Error(`the app printed GLib criticals:\n${criticals.join("\n")}`);
  }
}

/**
 * Lines of GLib's log format at level critical from the app's own process: a broken
 * invariant in our use of GLib or GTK. Warnings are left out: libraries also warn about
 * the test machine (libnice's UPnP finding a random port taken, for one).
 */
export function glibCriticals(output: string): string[] {
  return output.split("\n").filter((line) => /\(quorvel:\d+\): (?:[\w-]+-)?CRITICAL \*\*/.test(line));
}

async function request(base: string, method: string, path: string, body?: unknown): Promise<unknown> {
  const response = await fetch(`${base}${path}`, {
    method,
    headers: body ? { "Content-Type": "application/json" } : {},
    body: body ? JSON.stringify(body) : undefined,
  });
  const json = (await response.json()) as { value: unknown };
  if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${JSON.stringify(json.value)}`);
  return json.value;
}

/** The environment of a program on a test display, with `home` for its home and XDG folders. */
export function desktopEnvironment(display: string, home: string): NodeJS.ProcessEnv {
  return {
    ...process.env,
    DISPLAY: display,
    HOME: home,
    XDG_DATA_HOME: join(home, ".local/share"),
    XDG_CONFIG_HOME: join(home, ".config"),
    XDG_CACHE_HOME: join(home, ".cache"),
  };
}

export async function freePort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((done) => server.listen(0, "127.0.0.1", done));
  const address = server.address();
  await new Promise((done) => server.close(done));
  if (!address || typeof address === "string") throw new Error("no free port");
  return address.port;
}
