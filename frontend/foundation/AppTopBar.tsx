import type { ReactNode } from "react";
import type { AppMode } from "./appMode";
import { dragRegion } from "./bridge";
import { logos } from "./logos";
import { Tooltip } from "./Tooltip";
import { useDarkTheme } from "./useDocumentTheme";
import { WindowControls } from "./WindowControls";

/**
 * The signed-in top bar: the logo (by theme) that opens the settings, the mode's own tools
 * (the workspace's section menu and search), a drag region, what goes at the right end
 * (`trailing`: the support buttons) and the environment tag with the window controls. The
 * bar's background and the space are the window's drag area.
 */
export function AppTopBar({
  mode,
  onOpenSettings,
  trailing,
  children,
}: {
  mode: AppMode;
  onOpenSettings: () => void;
  trailing?: ReactNode;
  children?: ReactNode;
}) {
  const dark = useDarkTheme();
  return (
    <header className="os-titlebar" {...dragRegion}>
      <Tooltip content="Settings" placement="bottom" position="left">
        <button
          type="button"
          className="os-titlebar__logo-button"
          aria-label="Settings"
          onClick={onOpenSettings}
        >
          <img className="os-titlebar__logo" src={dark ? logos.dark : logos.colour} alt="" />
        </button>
      </Tooltip>
      {mode === "admin" && <span className="os-titlebar__name">Administration</span>}
      {children}
      <span className="os-titlebar__space" {...dragRegion} />
      {trailing}
      <WindowControls />
    </header>
  );
}
