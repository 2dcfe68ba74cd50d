import { useState } from "react";
import { SupportButtons } from "../support/SupportButtons";
import { SupportOverlays } from "../support/SupportOverlays";
import { SupportProvider } from "../support/SupportProvider";
import { useSupport } from "../support/useSupport";
import { SectionMenu } from "../workspace/bars/SectionMenu";
import { ConfigProvider } from "../workspace/config/ConfigProvider";
import { LotDragProvider } from "../workspace/drag/LotDragProvider";
import { LiveUpdateProvider } from "../workspace/live/LiveUpdateProvider";
import { WorkspaceSearch } from "../workspace/search/WorkspaceSearch";
import { useWorkspaceBody, WorkspaceScreen } from "../workspace/WorkspaceScreen";
import { useWorkSpaceActions, useWorkSpaceState } from "../workspace/windows/useWorkSpace";
import { WorkSpaceProvider } from "../workspace/windows/WorkSpaceProvider";
import { AppTopBar } from "./AppTopBar";
import { useAppMode } from "./appMode";
import { SettingsScreen } from "./settings/SettingsScreen";
import { SignInScreen } from "./signIn/SignInScreen";
import { SoundProvider } from "./sound";
import { SoundSettingsContext } from "./soundSettings/SoundSettingsContext";
import { useStoredSoundSettings } from "./soundSettings/useStoredSoundSettings";
import { ToolProvider } from "./ToolProvider";
import { ToastProvider } from "./toast/ToastProvider";
import { ToastView } from "./toast/ToastView";
import { useDropRefusalToasts } from "./useDropRefusalToasts";
import { useTool } from "./useTool";
import { useWelcomeLinkNotice } from "./useWelcomeLinkNotice";
import "./app.css";

/** This client's identity towards the server (`X-Request-OS`). */
export const CLIENT_IDENTITY = "quorvel";

/** The front end's top level: sign-in while signed out, the application otherwise. */
export function App() {
  return (
    <ToolProvider>
      <ScreenChoice />
    </ToolProvider>
  );
}

function ScreenChoice() {
  const { authed, onAuth } = useTool();
  return authed ? <SignedInApp /> : <SignInScreen onAuth={onAuth} request_os={CLIENT_IDENTITY} />;
}

// The shared state containers, outermost first: sound engine, sound settings, window
// manager, toasts, workspace configuration, live updates, support session, drag and
// drop. Everything above the body survives a mode switch.
function SignedInApp() {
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

function AppBody() {
  const [mode, setMode] = useAppMode();
  const [settingsOpen, setSettingsOpen] = useState(false);
  useDropRefusalToasts();
  useWelcomeLinkNotice();
  useWorkspaceBody();
  const { dockCapacity } = useWorkSpaceState();
  const { setDockCapacity } = useWorkSpaceActions();
  const support = useSupport();
  return (
    <div className="os-app" data-mode={mode}>
      <AppTopBar mode={mode} onOpenSettings={() => setSettingsOpen(true)} trailing={<SupportButtons />}>
        {mode === "operations" && (
          <>
            <SectionMenu />
            <WorkspaceSearch />
          </>
        )}
      </AppTopBar>
      {/* The administration shell takes the body in admin mode. */}
      <main className="os-app__body">{mode === "operations" && <WorkspaceScreen />}</main>
      <SettingsScreen
        open={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        mode={mode}
        onModeChange={setMode}
        dockCapacity={dockCapacity}
        onDockCapacityChange={setDockCapacity}
        support={{
          sharing: support.sharingActive,
          pending: support.pending,
          agentOnline: support.agentOnline,
          requestSupport: support.requestSupport,
        }}
      />
      <ToastView />
      {/* Both modes: the pointers are drawn wherever the window is shared from. */}
      <SupportOverlays />
    </div>
  );
}
