import { useEffect, useRef } from "react";
import { WorkspaceBottomBar } from "./bars/WorkspaceBottomBar";
import { useConfig } from "./config/useConfig";
import { DockColumns } from "./frame/DockColumns";
import { FloatLayer } from "./frame/FloatLayer";
import { installFileDropRouting } from "./frame/fileDropRouting";
import { LookupView } from "./lookup/LookupView";
import { globalBoxHooks } from "./windows/globalBoxHooks";
import "./workspace.css";

/**
 * What the signed-in body needs from the workspace in every mode: files dragged from the
 * desktop routed to boxes, the configuration loaded once, and the API client published
 * for code outside the component tree.
 */
export function useWorkspaceBody(): void {
  const { initConfig, postFetch } = useConfig();
  useEffect(() => installFileDropRouting(), []);
  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void initConfig();
  }, [initConfig]);
  useEffect(() => {
    globalBoxHooks.postFetch = postFetch;
    return () => {
      globalBoxHooks.postFetch = undefined;
    };
  }, [postFetch]);
}

/** The operations workspace below the top bar: the list and dock columns, the floating boxes, the bottom bar. */
export function WorkspaceScreen() {
  return (
    <div className="os-workspace">
      <div className="os-workspace__columns">
        <DockColumns renderList={() => <LookupView />} />
      </div>
      <WorkspaceBottomBar />
      <FloatLayer />
    </div>
  );
}
