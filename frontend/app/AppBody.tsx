import { useState } from "react";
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
import { WorkspaceSearch } from "../workspace/search/WorkspaceSearch";
import { useWorkspaceBody, WorkspaceScreen } from "../workspace/WorkspaceScreen";
import { useWorkSpaceActions, useWorkSpaceState } from "../workspace/windows/useWorkSpace";
import "./app.css";

/**
 * The signed-in window: the top bar, the body of the current mode (the operations
 * workspace, or the administration shell), the settings screen, toasts and the support
 * pointers, which are drawn in both modes since the whole window is shared.
 */
export function AppBody() {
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
      <main className="os-app__body">
        {mode === "operations" && <WorkspaceScreen renderReport={renderReportBox} />}
      </main>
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
      <SupportOverlays />
    </div>
  );
}
