import { CLIENT_IDENTITY } from "../foundation/clientIdentity";
import { SignInScreen } from "../foundation/signIn/SignInScreen";
import { ToolProvider } from "../foundation/ToolProvider";
import { useTool } from "../foundation/useTool";
import { SignedInApp } from "./SignedInApp";

/** The front end's top level: sign-in while signed out, the application otherwise. */
export function App() {
  return (
    <ToolProvider>
      <ScreenChoice />
    </ToolProvider>
  );
}

function ScreenChoice() {
  const { authed, onAuth } = useTool();
  return authed ? <SignedInApp /> : <SignInScreen onAuth={onAuth} request_os={CLIENT_IDENTITY} />;
}
