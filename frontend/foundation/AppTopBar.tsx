import type { ReactNode } from "react";
import { dragRegion } from "./bridge";
import { logos } from "./logos";
import { Tooltip } from "./Tooltip";
import { useDarkTheme } from "./useDocumentTheme";
import { WindowControls } from "./WindowControls";

/**
 * The signed-in top bar: the logo (by theme) that opens the settings, the mode's own tools
 * (the workspace's section menu and search, or the administration's page menu), a drag region, what goes at the right end
 * (`trailing`: the support buttons) and the environment tag with the window controls. The
 * bar's background and the space are the window's drag area.
 */
export function AppTopBar({
  onOpenSettings,
  trailing,
  children,
}: {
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
      {children}
      <span className="os-titlebar__space" {...dragRegion} />
      {trailing}
      <WindowControls />
    </header>
  );
}
