import { useMemo } from "react";
import { failureMessage, postForm, postJson, RequestError } from "./postJson";
import { readSession, type Session } from "./session";
import { endSession } from "./signOut";
import { useToast } from "./toast/useToast";

export type PostFetch = <T = unknown>(path: string, body?: object) => Promise<T>;
/** Uploads a multipart form (files) with the same handling of failures as `PostFetch`. */
export type PostFormFetch = <T = unknown>(path: string, form: FormData) => Promise<T>;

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
function handledRequest({ requestOs, showToast, onSessionEnded = endSession }: PostFetchOptions) {
  return async <T>(send: (session: Session) => Promise<T>): Promise<T> => {
    const session = readSession(requestOs ? { request_os: requestOs } : {});
    try {
      return await send(session);
    } catch (error) {
      if (error instanceof RequestError && (error.status === 401 || error.status === 403))
        onSessionEnded(session.env);
      showToast(failureMessage(error));
      throw error;
    }
  };
}

export function createPostFetch(options: PostFetchOptions): PostFetch {
  const request = handledRequest(options);
  return (path, body = {}) => request((session) => postJson(path, body, session));
}

export function createPostForm(options: PostFetchOptions): PostFormFetch {
  const request = handledRequest(options);
  return (path, form) => request((session) => postForm(path, form, session));
}

/** `postFetch` bound to one client identity (`X-Request-OS`) and the toast. */
export function usePostFetch(requestOs?: string): PostFetch {
  const { showToast } = useToast();
  return useMemo(() => createPostFetch({ requestOs, showToast }), [requestOs, showToast]);
}

/** The upload counterpart of `usePostFetch`. */
export function usePostForm(requestOs?: string): PostFormFetch {
  const { showToast } = useToast();
  return useMemo(() => createPostForm({ requestOs, showToast }), [requestOs, showToast]);
}
