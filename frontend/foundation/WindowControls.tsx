import type { ReactNode } from "react";
import { appWindow } from "./bridge";
import { EnvironmentTag } from "./EnvironmentTag";
import { currentEnvironment, isHighlightedEnvironment } from "./environments";
import { CloseIcon, GripIcon, MaximizeIcon, MinimizeIcon } from "./icons";
import { reloadFrontEnd } from "./signOut";
import { Tooltip } from "./Tooltip";
import "./windowControls.css";

async function toggleFullscreen(): Promise<void> {
  // Fullscreen, not maximised: the window's own state decides the direction.
  const fullscreen = await appWindow.isFullscreen();
  await appWindow.setFullscreen(!fullscreen);
}

function WindowButton({
  label,
  onPress,
  danger = false,
  children,
}: {
  label: string;
  onPress: () => Promise<unknown>;
  danger?: boolean;
  children: ReactNode;
}) {
  return (
    <Tooltip content={label} placement="bottom" position="right">
      <button
        type="button"
        className={`os-window-button${danger ? " os-window-button--close" : ""}`}
        aria-label={label}
        // Window calls fail only outside the desktop app, where there is no window to control.
        onClick={() => void onPress().catch(() => {})}
      >
        {children}
      </button>
    </Tooltip>
  );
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
      <WindowButton label="Minimize" onPress={() => appWindow.minimize()}>
        <MinimizeIcon />
      </WindowButton>
      <WindowButton label="Maximize" onPress={toggleFullscreen}>
        <MaximizeIcon />
      </WindowButton>
      <WindowButton label="Close" onPress={() => appWindow.close()} danger>
        <CloseIcon />
      </WindowButton>
    </div>
  );
}
