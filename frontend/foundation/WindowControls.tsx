import { appWindow } from "./bridge";
import { EnvironmentTag } from "./EnvironmentTag";
import { currentEnvironment, isHighlightedEnvironment } from "./environments";
import { CloseIcon, GripIcon, MaximizeIcon, MinimizeIcon } from "./icons";
import { reloadFrontEnd } from "./signOut";
import { Tooltip } from "./Tooltip";
import "./windowControls.css";

// Window calls fail only outside the desktop app, where there is no window to control.
const ignoreFailure = (call: Promise<unknown>) => void call.catch(() => {});

async function toggleFullscreen(): Promise<void> {
  // Fullscreen, not maximised: the window's own state decides the direction.
  const fullscreen = await appWindow.isFullscreen();
  await appWindow.setFullscreen(!fullscreen);
}

/** The environment tag and the window buttons at the right end of a top bar. */
export function WindowControls() {
  const env = currentEnvironment();
  return (
    <div className="os-window-controls">
      {isHighlightedEnvironment(env) && (
        <>
          <EnvironmentTag env={env} />
          <GripIcon />
        </>
      )}
      <button
        type="button"
        className="os-btn os-window-controls__reload"
        onClick={() => void reloadFrontEnd()}
      >
        reload
      </button>
      <GripIcon />
      <Tooltip content="Minimize" placement="bottom" position="right">
        <button
          type="button"
          className="os-window-button"
          aria-label="Minimize"
          onClick={() => ignoreFailure(appWindow.minimize())}
        >
          <MinimizeIcon />
        </button>
      </Tooltip>
      <Tooltip content="Maximize" placement="bottom" position="right">
        <button
          type="button"
          className="os-window-button"
          aria-label="Maximize"
          onClick={() => ignoreFailure(toggleFullscreen())}
        >
          <MaximizeIcon />
        </button>
      </Tooltip>
      <Tooltip content="Close" placement="bottom" position="right">
        <button
          type="button"
          className="os-window-button os-window-button--close"
          aria-label="Close"
          onClick={() => ignoreFailure(appWindow.close())}
        >
          <CloseIcon />
        </button>
      </Tooltip>
    </div>
  );
}
