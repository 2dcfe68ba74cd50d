import { useEffect, useRef } from "react";
import { WorkspaceBottomBar } from "./bars/WorkspaceBottomBar";
import { globalBoxHooks } from "./boxes/globalBoxHooks";
import { useConfig } from "./config/useConfig";
import { BoxContent } from "./document/BoxContent";
import { installFileDropRouting } from "./files/fileDropRouting";
import type { BoxContentRequest } from "./frame/Boxes";
import { DockColumns } from "./frame/DockColumns";
import { FloatLayer } from "./frame/FloatLayer";
import { LookupView } from "./lookup/LookupView";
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

// Module-level, so the box layers see the same renderer on every render and keep their memos.
const renderBoxContent = (request: BoxContentRequest) => <BoxContent {...request} />;
const renderList = () => <LookupView />;

/** The operations workspace below the top bar: the list and dock columns, the floating boxes, the bottom bar. */
export function WorkspaceScreen() {
  return (
    <div className="os-workspace">
      <div className="os-workspace__columns">
        <DockColumns renderList={renderList} renderContent={renderBoxContent} />
      </div>
      <WorkspaceBottomBar />
      <FloatLayer renderContent={renderBoxContent} />
    </div>
  );
}
