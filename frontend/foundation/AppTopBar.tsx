import type { ReactNode } from "react";
import type { AppMode } from "./appMode";
import { dragRegion } from "./bridge";
import { logos } from "./logos";
import { Tooltip } from "./Tooltip";
import { WindowControls } from "./WindowControls";

/**
 * The signed-in top bar: the logo that opens the settings, a drag region and the window
 * controls, with the mode's own tools (the workspace's search) after the name. The workspace
 * and the admin shell each bring a richer bar of their own.
 */
export function AppTopBar({
  mode,
  onOpenSettings,
  children,
}: {
  mode: AppMode;
  onOpenSettings: () => void;
  children?: ReactNode;
}) {
  return (
    <header className="os-titlebar" {...dragRegion}>
      <Tooltip content="Settings" placement="bottom" position="left">
        <button
          type="button"
          className="os-titlebar__logo-button"
          aria-label="Settings"
          onClick={onOpenSettings}
        >
          <img className="os-titlebar__logo" src={logos.colour} alt="" />
        </button>
      </Tooltip>
      <span className="os-titlebar__name">{mode === "admin" ? "Administration" : "Operations"}</span>
      {children}
      <span className="os-titlebar__space" {...dragRegion} />
      <WindowControls />
    </header>
  );
}
