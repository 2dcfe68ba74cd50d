import type http from "node:http";
import { isAllowedOrigin } from "./cors.ts";

/**
 * Socket.IO's `allowRequest`: a browser names the page that opens a WebSocket in `Origin`,
 * and only the pages that may call the API may connect (Socket.IO applies its `cors`
 * option to HTTP polling only). Clients that are not browsers send no origin.
 */
export function allowOrigin(
  request: http.IncomingMessage,
  callback: (error: string | null | undefined, success: boolean) => void,
): void {
  const { origin } = request.headers;
  callback(null, origin === undefined || isAllowedOrigin(origin));
}

/**
 * A socket event handler whose failure is logged and reported through `onFailure` instead of
 * reaching Socket.IO, where nothing catches it and the whole process would end.
 */
export function guarded<Args extends unknown[]>(
  what: string,
  handler: (...args: Args) => unknown,
  onFailure: () => void = () => {},
): (...args: Args) => void {
  const fail = (error: unknown) => {
    console.error(`${what} failed:`, error);
    try {
      onFailure();
    } catch (reportError) {
      console.error(`${what}: reporting the failure failed:`, reportError);
    }
  };
  return (...args) => {
    try {
      const result = handler(...args);
      if (result instanceof Promise) result.catch(fail);
    } catch (error) {
      fail(error);
    }
  };
}
