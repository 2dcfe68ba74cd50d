import { useEffect, useState } from "react";
import { appWindow, dragRegion, getVersion, isDesktopShell } from "./bridge";
import { logos } from "./logos";
import { ToastProvider } from "./toast/ToastProvider";
import { ToastView } from "./toast/ToastView";
import "./app.css";

/** The application's top level: a title bar with drag region and window buttons. */
export function App() {
  const [version, setVersion] = useState<string | null>(null);

  useEffect(() => {
    if (!isDesktopShell()) return;
    getVersion()
      .then(setVersion)
      .catch(() => setVersion(null));
  }, []);

  return (
    <ToastProvider>
      <div className="os-app">
        <header className="os-titlebar" {...dragRegion}>
          <img className="os-titlebar__logo" src={logos.colour} alt="Quorvel" />
          <span className="os-titlebar__name">Quorvel</span>
          {version && <span className="os-titlebar__version">v{version}</span>}
          <span className="os-titlebar__space" {...dragRegion} />
          {isDesktopShell() && (
            <>
              <button type="button" className="os-btn" onClick={() => void appWindow.minimize()}>
                minimise
              </button>
              <button type="button" className="os-btn" onClick={() => void appWindow.close()}>
                close
              </button>
            </>
          )}
        </header>
        <main className="os-app__body" />
      </div>
      <ToastView />
    </ToastProvider>
  );
}
