import { useCallback, useEffect, useRef } from "react";
import { WorkspaceBottomBar } from "./bars/WorkspaceBottomBar";
import { globalBoxHooks } from "./boxes/globalBoxHooks";
import { useConfig } from "./config/useConfig";
import { BoxContent } from "./document/BoxContent";
import { installFileDropRouting } from "./files/fileDropRouting";
import type { BoxContentRequest, RenderBoxContent } from "./frame/Boxes";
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
const renderList = () => <LookupView />;

export interface WorkspaceScreenProps {
  /**
   * Draws a report box's content. Reports sit above the workspace, so the composition
   * root hands their view in; without one a report box shows its payload as text.
   */
  renderReport?: RenderBoxContent;
}

/** The operations workspace below the top bar: the list and dock columns, the floating boxes, the bottom bar. */
export function WorkspaceScreen({ renderReport }: WorkspaceScreenProps) {
  const renderBoxContent = useCallback(
    (request: BoxContentRequest) =>
      request.kind === "report" && renderReport ? renderReport(request) : <BoxContent {...request} />,
    [renderReport],
  );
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
