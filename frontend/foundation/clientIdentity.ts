/** This client's identity towards the server: the `X-Request-OS` header of every request. */
export const CLIENT_IDENTITY = "quorvel";
