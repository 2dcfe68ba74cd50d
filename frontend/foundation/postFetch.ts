import { useMemo } from "react";
import { failureMessage, postJson, RequestError } from "./postJson";
import { readSession } from "./session";
import { endSession } from "./signOut";
import { useToast } from "./toast/useToast";

export type PostFetch = <T = unknown>(path: string, body?: object) => Promise<T>;

export interface PostFetchOptions {
  requestOs?: string;
  showToast: (message: unknown) => void;
  onSessionEnded?: (env: string) => void;
}

/**
 * The request function every feature uses for JSON calls: a fresh session per call,
 * every failure shown as an error toast and thrown on, and a 401 or 403 ending the
 * session of the environment the call was made for.
 */
export function createPostFetch({
  requestOs,
  showToast,
  onSessionEnded = endSession,
}: PostFetchOptions): PostFetch {
  return async <T>(path: string, body: object = {}) => {
    const session = readSession(requestOs ? { request_os: requestOs } : {});
    try {
      return await postJson<T>(path, body, session);
    } catch (error) {
      if (error instanceof RequestError && (error.status === 401 || error.status === 403))
        onSessionEnded(session.env);
      showToast(failureMessage(error));
      throw error;
    }
  };
}

/** `postFetch` bound to one client identity (`X-Request-OS`) and the toast. */
export function usePostFetch(requestOs?: string): PostFetch {
  const { showToast } = useToast();
  return useMemo(() => createPostFetch({ requestOs, showToast }), [requestOs, showToast]);
}
