import { useEffect, useState } from "react";
import {
  currentFontSize,
  fontSizeLabel,
  isDarkTheme,
  nextFontSize,
  setFontSize,
  setTheme,
} from "../appearance";
import type { AppMode } from "../appMode";
import { dragRegion, getVersion } from "../bridge";
import { columnsLabel, nextColumns } from "../dockColumns";
import { currentEnvironment } from "../environments";
import { useSoundSettings } from "../soundSettings/SoundSettingsContext";
import { UpdateProgress } from "../update/UpdateProgress";
import { useUpdateFlow } from "../update/useUpdateFlow";
import { useTool } from "../useTool";
import { SoundLevelBoxes } from "./SoundLevelBoxes";
import { SupportRow, type SupportSummary } from "./SupportRow";
import "./settings.css";

export interface SettingsScreenProps {
  open: boolean;
  onClose: () => void;
  mode?: AppMode;
  onModeChange?: (mode: AppMode) => void;
  support?: SupportSummary;
  dockCapacity?: number;
  onDockCapacityChange?: (capacity: number) => void;
}

function Toggle({ on }: { on: boolean }) {
  return <span className={`os-toggle${on ? " os-toggle--on" : ""}`} aria-hidden="true" />;
}

/** The overlay the logo opens: appearance, sounds, layout, support, update, sign-out and mode. */
export function SettingsScreen({
  open,
  onClose,
  mode,
  onModeChange,
  support,
  dockCapacity,
  onDockCapacityChange,
}: SettingsScreenProps) {
  const { logout } = useTool();
  const sound = useSoundSettings();
  const updates = useUpdateFlow();
  const { check } = updates;
  const [version, setVersion] = useState<string | null>(null);
  const [env, setEnv] = useState(currentEnvironment);
  const [dark, setDark] = useState(isDarkTheme);
  const [fontSize, setFontSizeShown] = useState(currentFontSize);

  // Each opening asks again for the version, the environment and an update.
  useEffect(() => {
    if (!open) return;
    setEnv(currentEnvironment());
    getVersion().then(setVersion, () => setVersion("unknown"));
    void check();
  }, [open, check]);

  // Escape closes the screen, wherever the focus is.
  useEffect(() => {
    if (!open) return;
    const closeOnEscape = (event: KeyboardEvent) => {
      if (event.key === "Escape" && !event.defaultPrevented) onClose();
    };
    document.addEventListener("keydown", closeOnEscape);
    return () => document.removeEventListener("keydown", closeOnEscape);
  }, [open, onClose]);

  const progress = (
    <UpdateProgress
      active={updates.installing}
      title="Installing Update"
      percent={updates.percent}
      error={updates.error}
    />
  );
  if (!open) return progress;

  const toggleTheme = () => {
    setTheme(!dark);
    setDark(!dark);
  };
  const cycleFontSize = () => {
    const next = nextFontSize(fontSize);
    setFontSize(next);
    setFontSizeShown(next);
  };
  const switchMode = (next: AppMode) => {
    onModeChange?.(next);
    onClose();
  };

  return (
    <div className="os-settings" role="dialog" aria-label="Settings">
      {progress}
      <div className="os-settings__header" {...dragRegion} />
      <div className="os-settings__columns">
        <div className="os-settings__column">
          <button type="button" className="os-settings__row" onClick={onClose}>
            Back
          </button>
          <div className="os-settings__gap" />
          <div className="os-settings__row os-settings__row--static">
            Version: <span className="os-settings__value">{version === null ? "—" : `v${version}`}</span>
          </div>
          <div className="os-settings__row os-settings__row--static">
            Environment: <span className="os-settings__value">{env}</span>
          </div>
          <button type="button" className="os-settings__row" onClick={toggleTheme}>
            Dark Mode <Toggle on={dark} />
          </button>
          {sound && (
            <div
              className={`os-settings__row os-settings__row--static${sound.level <= 1 ? " os-settings__row--off" : ""}`}
            >
              Sounds <SoundLevelBoxes level={sound.level} onLevel={sound.setLevel} />
            </div>
          )}
          <button type="button" className="os-settings__row" onClick={cycleFontSize}>
            Font Size <span className="os-settings__value">{fontSizeLabel(fontSize)}</span>
          </button>
          {onDockCapacityChange && dockCapacity !== undefined && (
            <button
              type="button"
              className="os-settings__row"
              onClick={() => onDockCapacityChange(nextColumns(dockCapacity))}
            >
              Columns <span className="os-settings__value">{columnsLabel(dockCapacity)}</span>
            </button>
          )}
          {support && <SupportRow support={support} onRequested={onClose} />}
          {updates.update && (
            <button
              type="button"
              className="os-settings__row os-settings__row--update"
              onClick={() => void updates.install()}
            >
              {updates.installing ? "installing..." : "Update Available"}
            </button>
          )}
          <div className="os-settings__gap" />
          <button type="button" className="os-settings__row" onClick={logout}>
            Log Out
          </button>
        </div>
        {onModeChange && (
          <div className="os-settings__column os-settings__column--modes">
            <button type="button" className="os-settings__row" onClick={() => switchMode("operations")}>
              Operations <Toggle on={mode !== "admin"} />
            </button>
            <button type="button" className="os-settings__row" onClick={() => switchMode("admin")}>
              Administration <Toggle on={mode === "admin"} />
            </button>
          </div>
        )}
      </div>
    </div>
  );
}
