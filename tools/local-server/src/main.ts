import { startServer } from "./server.ts";
import { readSettings } from "./settings.ts";

const settings = readSettings();
const server = await startServer(settings);

console.log(`data folder: ${settings.dataDir}${server.seeded ? " (new, seeded with demo data)" : ""}`);
console.log(`demo administrator: ${settings.demoEmail} / ${settings.demoPassword}`);
console.log(`support agent console: http://127.0.0.1:${server.supportPort}/`);
console.log(`support agent: ${server.supportAgent.name}, password from ${server.supportAgent.source}`);
console.log(`listening on http://127.0.0.1:${server.port}/`);

// A support server restart for tests and trials: the first signal stops the support
// server, the next one starts it again on the same port.
process.on("SIGUSR2", () => {
  server.toggleSupport().then(
    (running) => console.log(running ? "support server started" : "support server stopped"),
    (error: unknown) => console.error("support server toggle failed:", error),
  );
});

let stopping = false;
for (const signal of ["SIGTERM", "SIGINT"] as const) {
  process.on(signal, () => {
    if (stopping) return;
    stopping = true;
    server.close().then(
      () => process.exit(0),
      (error: unknown) => {
        console.error("shutdown failed:", error);
        process.exit(1);
      },
    );
  });
}
