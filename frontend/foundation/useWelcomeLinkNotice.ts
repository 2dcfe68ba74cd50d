// A welcome link opened while someone is signed in cannot open its set-password form
// (that belongs to the sign-in screen); say so rather than drop it silently.
import { useEffect } from "react";
import { onWelcomeLink } from "./signIn/welcomeToken";
import { useToast } from "./toast/useToast";

export const WELCOME_LINK_WHILE_SIGNED_IN =
  "A welcome link was opened: sign out to set that account's password.";

export function useWelcomeLinkNotice(): void {
  const { showToast } = useToast();
  useEffect(() => onWelcomeLink(() => showToast(WELCOME_LINK_WHILE_SIGNED_IN, "warning")), [showToast]);
}
