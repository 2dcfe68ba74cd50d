import path from "node:path";
import express from "express";

// The desktop app's update host for development and tests: GET /quorvel-updates/FILE
// serves the manifest (latest.json) and the signed executables that a release or a
// test puts in the data folder's updates/ (or LOCAL_SERVER_UPDATES_DIR). Each manifest
// request is printed with the client's User-Agent, which names its running version.
export function updateFiles(dataDir: string, env: NodeJS.ProcessEnv = process.env): express.Router {
  const folder = path.resolve(env.LOCAL_SERVER_UPDATES_DIR || path.join(dataDir, "updates"));
  const router = express.Router();
  router.get("/quorvel-updates/:file", (request, response, next) => {
    const file = request.params.file;
    if (file === "latest.json")
      console.log(`update manifest requested by ${request.get("user-agent") ?? "an unnamed client"}`);
    // `root` keeps every request inside the folder; a missing file falls through to the 404 answer.
    response.sendFile(file, { root: folder, dotfiles: "deny" }, (error) => {
      if (error) next();
    });
  });
  return router;
}
