import { CLIENT_IDENTITY } from "../foundation/clientIdentity";
import { SoundProvider } from "../foundation/sound";
import { SoundSettingsContext } from "../foundation/soundSettings/SoundSettingsContext";
import { useStoredSoundSettings } from "../foundation/soundSettings/useStoredSoundSettings";
import { ToastProvider } from "../foundation/toast/ToastProvider";
import { SupportProvider } from "../support/SupportProvider";
import { ConfigProvider } from "../workspace/config/ConfigProvider";
import { LotDragProvider } from "../workspace/drag/LotDragProvider";
import { LiveUpdateProvider } from "../workspace/live/LiveUpdateProvider";
import { WorkSpaceProvider } from "../workspace/windows/WorkSpaceProvider";
import { AppBody } from "./AppBody";

// The shared state containers, outermost first: sound engine, sound settings, window
// manager, toasts, workspace configuration, live updates, support session, drag and
// drop. Everything above the body survives a mode switch.
export function SignedInApp() {
  const sound = useStoredSoundSettings();
  return (
    <SoundProvider
      enabled={sound.enabled}
      volume={sound.volume}
      setEnabled={sound.setEnabled}
      setVolume={sound.setVolume}
    >
      <SoundSettingsContext.Provider value={sound}>
        <WorkSpaceProvider>
          <ToastProvider>
            <ConfigProvider request_os={CLIENT_IDENTITY}>
              <LiveUpdateProvider>
                <SupportProvider>
                  <LotDragProvider>
                    <AppBody />
                  </LotDragProvider>
                </SupportProvider>
              </LiveUpdateProvider>
            </ConfigProvider>
          </ToastProvider>
        </WorkSpaceProvider>
      </SoundSettingsContext.Provider>
    </SoundProvider>
  );
}
