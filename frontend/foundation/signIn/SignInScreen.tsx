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
import { takeWelcomeToken } from "./welcomeToken";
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

const onEnter = (action: () => void) => (event: KeyboardEvent) => {
  if (event.key === "Enter") action();
};

/** The whole window while signed out: environment, sign-in form, version and update. */
export function SignInScreen({ onAuth, request_os }: SignInScreenProps) {
  const [env, setEnv] = useState(storedEnvironment);
  const [version, setVersion] = useState("");
  const [email, setEmail] = useState("");
  const [password, setPassword] = useState("");
  const [welcomeToken] = useState(takeWelcomeToken);
  const [newPassword, setNewPassword] = useState("");
  const [error, setError] = useState("");
  const [busy, setBusy] = useState(false);
  const updates = useUpdateFlow();
  const { check } = updates;

  useEffect(() => {
    getVersion().then(setVersion, () => setVersion("unknown"));
    void check();
  }, [check]);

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

  const signIn = () => void obtainToken("api/auth", { email, password }, "Auth Error");
  const setFirstPassword = () =>
    void obtainToken("api/welcome", { token: welcomeToken ?? "", pw: newPassword }, "Form Error");
  const buttonText = busy ? "Signing in…" : "Sign In";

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
            <div className="os-sign-in__form">
              <label className="os-sign-in__label" htmlFor="os-new-password">
                Set Password
              </label>
              <input
                id="os-new-password"
                className="os-sign-in__input"
                type="password"
                autoComplete="new-password"
                // biome-ignore lint/a11y/noAutofocus: the only field of a screen that exists to be typed into
                autoFocus
                value={newPassword}
                onChange={(event) => setNewPassword(event.target.value)}
                onKeyDown={onEnter(setFirstPassword)}
              />
              <button
                type="button"
                className="os-btn os-sign-in__submit"
                disabled={busy || !newPassword}
                onClick={setFirstPassword}
              >
                {buttonText}
              </button>
            </div>
          ) : (
            <div className="os-sign-in__form">
              <label className="os-sign-in__label" htmlFor="os-email">
                Email
              </label>
              <input
                id="os-email"
                className="os-sign-in__input"
                type="text"
                autoComplete="username"
                value={email}
                onChange={(event) => setEmail(event.target.value)}
              />
              <label className="os-sign-in__label" htmlFor="os-password">
                Password
              </label>
              <input
                id="os-password"
                className="os-sign-in__input"
                type="password"
                autoComplete="current-password"
                // biome-ignore lint/a11y/noAutofocus: the password is what a returning user types first
                autoFocus
                value={password}
                onChange={(event) => setPassword(event.target.value)}
                onKeyDown={onEnter(signIn)}
              />
              <button
                type="button"
                className="os-btn os-sign-in__submit"
                disabled={busy || !email || !password}
                onClick={signIn}
              >
                {buttonText}
              </button>
            </div>
          )}
          {error && (
            <div className="os-sign-in__error" role="alert">
              {error}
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
