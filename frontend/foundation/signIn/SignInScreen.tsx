import { type KeyboardEvent, useEffect, useState } from "react";
import { appWindow, dragRegion, getVersion } from "../bridge";
import { environmentStyle } from "../EnvironmentTag";
import {
  accessTokenKey,
  clientApiKey,
  DEFAULT_ENVIRONMENT,
  nextEnvironment,
  SYSTEM_ENV_KEY,
} from "../environments";
import { logos } from "../logos";
import { readStored, writeStored } from "../storage";
import { Tooltip } from "../Tooltip";
import { writeToken } from "../tokenStore";
import { UpdateProgress } from "../update/UpdateProgress";
import { useUpdateFlow } from "../update/useUpdateFlow";
import { requestAccessToken } from "./requestAccessToken";
import { useWelcomeAccount, type WelcomeAccount } from "./welcomeAccount";
import { onWelcomeLink, takeWelcomeToken } from "./welcomeToken";
import "./signIn.css";

export interface SignInScreenProps {
  onAuth: () => void;
  request_os?: string;
}

function storedEnvironment(): string {
  const stored = readStored(SYSTEM_ENV_KEY);
  if (stored) return stored;
  writeStored(SYSTEM_ENV_KEY, DEFAULT_ENVIRONMENT);
  return DEFAULT_ENVIRONMENT;
}

interface FieldProps {
  id: string;
  label: string;
  type: "text" | "password";
  autoComplete: string;
  autoFocus?: boolean;
  value: string;
  onChange: (value: string) => void;
  onEnter?: () => void;
}

// Enter in a field sends the form even while the button is disabled (an empty
// password goes to the server, which refuses it).
function Field({ id, label, onChange, onEnter, autoFocus, ...input }: FieldProps) {
  return (
    <>
      <label className="os-sign-in__label" htmlFor={id}>
        {label}
      </label>
      <input
        id={id}
        className="os-sign-in__input"
        // biome-ignore lint/a11y/noAutofocus: the field a user of this screen types into first
        autoFocus={autoFocus}
        onChange={(event) => onChange(event.target.value)}
        onKeyDown={(event: KeyboardEvent) => {
          if (event.key === "Enter") onEnter?.();
        }}
        {...input}
      />
    </>
  );
}

function SubmitButton({ busy, ready, onClick }: { busy: boolean; ready: boolean; onClick: () => void }) {
  return (
    <button type="button" className="os-btn os-sign-in__submit" disabled={busy || !ready} onClick={onClick}>
      {busy ? "Signing in…" : "Sign In"}
    </button>
  );
}

/** Whose password the set-password form sets, and where; or why it cannot. */
function WelcomeInvite({
  account,
  env,
  clientApi,
}: {
  account: WelcomeAccount;
  env: string;
  clientApi: string | null;
}) {
  if (account.state === "checking") return <p className="os-sign-in__invite">Checking the link…</p>;
  if (account.state === "refused") return null; // the error below says why
  let host = "";
  try {
    host = clientApi ? new URL(clientApi).host : "";
  } catch {
    // An unreadable address: the environment's name alone.
  }
  return (
    <dl className="os-sign-in__invite" aria-label="Invited account">
      {account.state === "known" && (
        <>
          <dt>Account</dt>
          <dd>{account.name ? `${account.name} (${account.email})` : account.email}</dd>
        </>
      )}
      <dt>Environment</dt>
      <dd>{host ? `${env} (${host})` : env}</dd>
    </dl>
  );
}

/** The whole window while signed out: environment, sign-in form, version and update. */
export function SignInScreen({ onAuth, request_os }: SignInScreenProps) {
  const [env, setEnv] = useState(storedEnvironment);
  const [version, setVersion] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [welcomeToken, setWelcomeToken] = useState(takeWelcomeToken);
  const [newPassword, setNewPassword] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const updates = useUpdateFlow();
  const { check } = updates;
  const clientApi = readStored(clientApiKey(env));
  const invited = useWelcomeAccount(clientApi, welcomeToken);
  const inviteConfirmed = invited.state === "known" || invited.state === "unnamed";

  useEffect(() => {
    getVersion().then(setVersion, () => setVersion("unknown"));
    void check();
  }, [check]);

  // A welcome link opened while the app runs: its set-password form, started afresh.
  useEffect(
    () =>
      onWelcomeLink((token) => {
        setWelcomeToken(token);
        setNewPassword("");
        setError("");
      }),
    [],
  );

  const switchEnvironment = () => {
    const next = nextEnvironment(env);
    writeStored(SYSTEM_ENV_KEY, next);
    setEnv(next);
  };

  const obtainToken = async (
    path: "api/auth" | "api/welcome",
    body: Record<string, string>,
    fallback: string,
  ) => {
    // The token belongs to the environment that was current when the request started.
    const requestedFor = env;
    setError("");
    setBusy(true);
    try {
      const outcome = await requestAccessToken({
        clientApi: readStored(clientApiKey(requestedFor)),
        path,
        body,
        requestOs: request_os,
        fallback,
      });
      if (!outcome.ok) {
        setError(outcome.message);
        return;
      }
      writeToken(accessTokenKey(requestedFor), outcome.accessToken);
      onAuth();
    } finally {
      setBusy(false);
    }
  };

  // A used or expired token leaves nothing to do on the set-password form: the way
  // back to the ordinary sign-in.
  const backToSignIn = () => {
    setWelcomeToken(null);
    setNewPassword("");
    setError("");
  };

  const signIn = () => void obtainToken("api/auth", { email, password }, "Auth Error");
  // No password goes out before the form has said whose it is.
  const setFirstPassword = () => {
    if (inviteConfirmed)
      void obtainToken("api/welcome", { token: welcomeToken ?? "", pw: newPassword }, "Form Error");
  };

  return (
    <div className="os-sign-in">
      <UpdateProgress
        active={updates.installing}
        title="Installing Update"
        percent={updates.percent}
        error={updates.error}
      />
      <header className="os-sign-in__bar" {...dragRegion}>
        <span className="os-sign-in__space" {...dragRegion} />
        <button
          type="button"
          className="os-btn os-sign-in__env"
          style={environmentStyle(env)}
          onClick={switchEnvironment}
        >
          {env}
        </button>
        <Tooltip content="Close" placement="bottom" position="right">
          <button type="button" className="os-btn" onClick={() => void appWindow.close().catch(() => {})}>
            close
          </button>
        </Tooltip>
      </header>

      <main className="os-sign-in__centre">
        <div className="os-sign-in__card">
          <img className="os-sign-in__logo" src={logos.colour} alt="Quorvel" />
          {welcomeToken ? (
            // Keyed, so switching forms mounts fresh fields and each form's autofocus applies.
            <div key="welcome" className="os-sign-in__form">
              <WelcomeInvite account={invited} env={env} clientApi={clientApi} />
              <Field
                id="os-new-password"
                label="Set Password"
                type="password"
                autoComplete="new-password"
                autoFocus
                value={newPassword}
                onChange={setNewPassword}
                onEnter={setFirstPassword}
              />
              <SubmitButton
                busy={busy}
                ready={inviteConfirmed && newPassword !== ""}
                onClick={setFirstPassword}
              />
              <button type="button" className="os-sign-in__back" disabled={busy} onClick={backToSignIn}>
                Use email and password
              </button>
            </div>
          ) : (
            <div key="sign-in" className="os-sign-in__form">
              <Field
                id="os-email"
                label="Email"
                type="text"
                autoComplete="username"
                value={email}
                onChange={setEmail}
              />
              <Field
                id="os-password"
                label="Password"
                type="password"
                autoComplete="current-password"
                autoFocus
                value={password}
                onChange={setPassword}
                onEnter={signIn}
              />
              <SubmitButton busy={busy} ready={email !== "" && password !== ""} onClick={signIn} />
            </div>
          )}
          {(error || (welcomeToken && invited.state === "refused")) && (
            <div className="os-sign-in__error" role="alert">
              {error || (invited.state === "refused" ? invited.message : "")}
            </div>
          )}
        </div>
      </main>

      <footer className="os-sign-in__footer">
        <span className="os-sign-in__version">v{version}</span>
        {updates.update && (
          <button
            type="button"
            className="os-btn os-sign-in__update"
            disabled={updates.installing}
            onClick={() => void updates.install()}
          >
            {updates.installing ? "installing..." : "update available"}
          </button>
        )}
      </footer>
    </div>
  );
}
