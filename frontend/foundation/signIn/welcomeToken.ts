// A set-password token reaches the client in the address of the page
// (…?welcome=TOKEN, the link a new user receives). It is taken out of the address at
// once, so that neither a reload nor the history reuses or shows it. A link opened while
// the desktop app runs arrives as an event instead.
import { listen, type Unlisten } from "../bridge";

export const WELCOME_PARAMETER = "welcome";

export function takeWelcomeToken(): string | null {
  const address = new URL(window.location.href);
  const token = address.searchParams.get(WELCOME_PARAMETER);
  if (token === null) return null;
  address.searchParams.delete(WELCOME_PARAMETER);
  window.history.replaceState(window.history.state, "", address.href);
  return token || null;
}

/** Raised by the desktop app when a welcome link is opened while it runs. */
export const WELCOME_LINK_EVENT = "app:welcome-link";

/** Calls `handler` with the token of each welcome link opened while the app runs; returns the unsubscribe. */
export function onWelcomeLink(handler: (token: string) => void): Unlisten {
  let stopped = false;
  let unlisten: Unlisten = () => {};
  void listen<{ token?: unknown }>(WELCOME_LINK_EVENT, ({ payload }) => {
    if (typeof payload?.token === "string" && payload.token !== "") handler(payload.token);
  }).then((stop) => {
    if (stopped) stop();
    else unlisten = stop;
  });
  return () => {
    stopped = true;
    unlisten();
  };
}
