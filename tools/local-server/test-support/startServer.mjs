// Starts a real local operations server process for a test suite: a free port on
// loopback, a fresh data folder (unless one is given) and fresh demo credentials.
import { spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";

const serverDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..");
const listeningLine = /^listening on (http:\/\/127\.0\.0\.1:\d+\/)/m;
const supportLine = /^support agent console: (http:\/\/127\.0\.0\.1:\d+\/)/m;

/** @param {import('./startServer.d.mts').StartServerOptions} [options] */
export async function startServer(options = {}) {
  const ownsDataDir = options.dataDir === undefined;
  const dataDir = options.dataDir ?? fs.mkdtempSync(path.join(os.tmpdir(), "quorvel-local-server-"));
  const demoEmail = options.demoEmail ?? "admin@quorvel.local";
  const demoPassword = options.demoPassword ?? `test-${crypto.randomBytes(6).toString("hex")}`;
  const welcomeToken = options.welcomeToken ?? `welcome-${crypto.randomBytes(6).toString("hex")}`;
  const agentName = options.agentName ?? "agent";
  const agentPassword = options.agentPassword ?? `agent-${crypto.randomBytes(6).toString("hex")}`;
  const env = {
    ...process.env,
    LOCAL_SERVER_PORT: "0",
    LOCAL_SERVER_DATA: dataDir,
    LOCAL_SERVER_DEMO_EMAIL: demoEmail,
    LOCAL_SERVER_DEMO_PASSWORD: demoPassword,
    LOCAL_SERVER_DEMO_WELCOME_TOKEN: welcomeToken,
    LOCAL_SERVER_SUPPORT_PORT: String(options.supportPort ?? 0),
    LOCAL_SERVER_SUPPORT_AGENT_NAME: agentName,
    LOCAL_SERVER_SUPPORT_AGENT_PASSWORD: agentPassword,
    ...(options.appDir ? { LOCAL_SERVER_APP_DIR: options.appDir } : {}),
    ...options.env,
  };
  const child = spawn(process.execPath, ["--import", "tsx", "src/main.ts"], {
    cwd: serverDir,
    env,
    stdio: ["ignore", "pipe", "pipe"],
  });
  let output = "";
  const exited = new Promise((resolve) => child.once("exit", (code, signal) => resolve({ code, signal })));

  const baseUrl = await new Promise((resolve, reject) => {
    const timer = setTimeout(
      () => reject(new Error(`server did not start in time:\n${output}`)),
      options.startTimeoutMs ?? 120_000,
    );
    const onData = (chunk) => {
      output += chunk;
      const match = listeningLine.exec(output);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    };
    child.stdout.setEncoding("utf8").on("data", onData);
    child.stderr.setEncoding("utf8").on("data", (chunk) => {
      output += chunk;
      if (options.echo) process.stderr.write(chunk);
    });
    void exited.then(({ code, signal }) => {
      clearTimeout(timer);
      reject(new Error(`server exited (${code ?? signal}) before listening:\n${output}`));
    });
  });

  const supportUrl = supportLine.exec(output)?.[1];
  /** Sends the support toggle signal and waits for the server to print `line`. */
  const toggleSupport = (line) => {
    const from = output.length;
    child.kill("SIGUSR2");
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => {
        child.stdout.off("data", check);
        reject(new Error(`server did not print "${line}" in time:\n${output.slice(from)}`));
      }, 30_000);
      function check() {
        if (!output.slice(from).includes(line)) return;
        clearTimeout(timer);
        child.stdout.off("data", check);
        resolve();
      }
      child.stdout.on("data", check);
    });
  };
  let stopped;
  return {
    baseUrl,
    supportUrl,
    agentName,
    agentPassword,
    dataDir,
    demoEmail,
    demoPassword,
    welcomeToken,
    output: () => output,
    stopSupport: () => toggleSupport("support server stopped"),
    startSupport: () => toggleSupport("support server started"),
    stop() {
      stopped ??= (async () => {
        if (child.exitCode === null && child.signalCode === null) child.kill("SIGTERM");
        const result = await exited;
        if (ownsDataDir && !options.keepData) fs.rmSync(dataDir, { recursive: true, force: true });
        return result;
      })();
      return stopped;
    },
  };
}
