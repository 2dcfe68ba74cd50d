import { type ReactNode, useState } from "react";
import { AdminConfigProvider } from "../admin/AdminConfigProvider";
import { AdminShell } from "../admin/AdminShell";
import { AppTopBar } from "../foundation/AppTopBar";
import { useAppMode } from "../foundation/appMode";
import { SettingsScreen } from "../foundation/settings/SettingsScreen";
import { ToastView } from "../foundation/toast/ToastView";
import { useDropRefusalToasts } from "../foundation/useDropRefusalToasts";
import { useWelcomeLinkNotice } from "../foundation/useWelcomeLinkNotice";
import { renderReportBox } from "../reports/view/reportBox";
import { SupportButtons } from "../support/SupportButtons";
import { SupportOverlays } from "../support/SupportOverlays";
import { useSupport } from "../support/useSupport";
import { SectionMenu } from "../workspace/bars/SectionMenu";
import { useConfig } from "../workspace/config/useConfig";
import { WorkspaceSearch } from "../workspace/search/WorkspaceSearch";
import { useWorkspaceBody, WorkspaceScreen } from "../workspace/WorkspaceScreen";
import { useWorkSpaceActions, useWorkSpaceState } from "../workspace/windows/useWorkSpace";
import "./app.css";

/**
 * The signed-in window: the top bar, the body of the current mode (the operations
 * workspace, or the administration shell), the settings screen, toasts and the support
 * pointers, which are drawn in both modes since the whole window is shared.
 *
 * Only an administrator (as the configuration says) gets the administration mode: a stored
 * admin mode waits for the configuration and falls back to operations for anyone else.
 */
export function AppBody() {
  const [storedMode, setMode] = useAppMode();
  const { isAdministrator } = useConfig();
  const [settingsOpen, setSettingsOpen] = useState(false);
  useDropRefusalToasts();
  useWelcomeLinkNotice();
  useWorkspaceBody();
  const { dockCapacity } = useWorkSpaceState();
  const { setDockCapacity } = useWorkSpaceActions();
  const support = useSupport();
  const waiting = storedMode === "admin" && isAdministrator === null;
  const mode = storedMode === "admin" && isAdministrator === true ? "admin" : "operations";
  const topBar = (tools: ReactNode) => (
    <AppTopBar onOpenSettings={() => setSettingsOpen(true)} trailing={<SupportButtons />}>
      {tools}
    </AppTopBar>
  );
  return (
    <div className="os-app" data-mode={mode}>
      {waiting ? (
        topBar(null)
      ) : mode === "admin" ? (
        <AdminConfigProvider>
          <AdminShell topBar={topBar} />
        </AdminConfigProvider>
      ) : (
        <>
          {topBar(
            <>
              <SectionMenu />
              <WorkspaceSearch />
            </>,
          )}
          <main className="os-app__body">
            <WorkspaceScreen renderReport={renderReportBox} />
          </main>
        </>
      )}
      <SettingsScreen
        open={settingsOpen}
        onClose={() => setSettingsOpen(false)}
        mode={mode}
        onModeChange={isAdministrator === true ? setMode : undefined}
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
      <SupportOverlays />
    </div>
  );
}
