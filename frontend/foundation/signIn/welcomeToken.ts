// A set-password token reaches the client in the address of the page
// (…?welcome=TOKEN, the link a new user receives). It is taken out of the address at
// once, so that neither a reload nor the history reuses or shows it.

export const WELCOME_PARAMETER = "welcome";

export function takeWelcomeToken(): string | null {
  const address = new URL(window.location.href);
  const token = address.searchParams.get(WELCOME_PARAMETER);
  if (token === null) return null;
  address.searchParams.delete(WELCOME_PARAMETER);
  window.history.replaceState(window.history.state, "", address.href);
  return token || null;
}
