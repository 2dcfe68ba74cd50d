import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import type { SupportSettings } from "../settings.ts";

/** Where the agent's password lives: the setting, or a file in the data folder. */
export interface AgentCredentials {
  name: string;
  /** Says where the password comes from, for the start-up line; never the password itself. */
  source: string;
  matches(name: unknown, password: unknown): boolean;
}

const credentialsFile = "support-agent.json";

// A password made for this data folder on first start, kept readable by its owner only,
// so a development server has a working agent sign-in without a built-in password.
function storedPassword(dataDir: string): { password: string; file: string } {
  const file = path.join(dataDir, credentialsFile);
  try {
    const stored = JSON.parse(fs.readFileSync(file, "utf8")) as { password?: unknown };
    if (typeof stored.password === "string" && stored.password !== "")
      return { password: stored.password, file };
  } catch (error) {
    if ((error as NodeJS.ErrnoException).code !== "ENOENT") throw error;
  }
  const password = crypto.randomBytes(12).toString("base64url");
  fs.writeFileSync(file, `${JSON.stringify({ password }, null, 2)}\n`, { mode: 0o600 });
  return { password, file };
}

const digest = (text: string) => crypto.createHash("sha256").update(text).digest();

export function agentCredentials(settings: SupportSettings, dataDir: string): AgentCredentials {
  const fromSetting = settings.agentPassword !== undefined;
  const { password, file } = fromSetting
    ? { password: settings.agentPassword as string, file: "" }
    : storedPassword(dataDir);
  const expected = digest(JSON.stringify([settings.agentName, password]));
  return {
    name: settings.agentName,
    source: fromSetting ? "LOCAL_SERVER_SUPPORT_AGENT_PASSWORD" : file,
    matches(name, given) {
      if (typeof name !== "string" || typeof given !== "string") return false;
      // Equal-length digests, compared in constant time.
      return crypto.timingSafeEqual(digest(JSON.stringify([name, given])), expected);
    },
  };
}
