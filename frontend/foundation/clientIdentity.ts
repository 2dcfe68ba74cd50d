/** This client's identity towards the server: the `X-Request-OS` header of every request. */
export const CLIENT_IDENTITY = "quorvel";

/** The identity of the intake and administration features' requests. */
export const ADMIN_IDENTITY = "tamsel";
