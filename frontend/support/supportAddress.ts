import { readStored } from "../foundation/storage";

/**
 * The support server's address: one per deployment, the same for every environment. The
 * desktop shell provisions it from the installation's environments file before the page runs.
 */
export const SUPPORT_SERVER_KEY = "supportServer";

export const supportServerAddress = (): string | null => readStored(SUPPORT_SERVER_KEY) || null;
