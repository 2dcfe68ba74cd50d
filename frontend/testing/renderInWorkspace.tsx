import { render } from "@testing-library/react";
import type { ReactElement } from "react";
import { vi } from "vitest";
import { ConfigContext, type ConfigContextValue } from "../workspace/config/configContext";
import { initialConfigState } from "../workspace/config/configTypes";
import { LotDragProvider } from "../workspace/drag/LotDragProvider";
import { type WorkSpaceActions, WorkSpaceActionsContext } from "../workspace/windows/workSpaceContext";

export type TestPostFetch = (path: string, body: Record<string, unknown>) => Promise<unknown>;

/**
 * Renders a widget with what widgets take from the workspace: the configuration (with a
 * server answering through `postFetch`), `openBox` and drag and drop between boxes.
 */
export function renderInWorkspace(
  element: ReactElement,
  { postFetch, config = {} }: { postFetch?: TestPostFetch; config?: Partial<ConfigContextValue> } = {},
) {
  const server = vi.fn<TestPostFetch>(postFetch ?? (async () => ({})));
  const openBox = vi.fn();
  const configValue = {
    ...initialConfigState,
    ...config,
    postFetch: server as unknown as ConfigContextValue["postFetch"],
  } as ConfigContextValue;
  const actions = { openBox } as unknown as WorkSpaceActions;
  const wrap = (child: ReactElement) => (
    <ConfigContext.Provider value={configValue}>
      <WorkSpaceActionsContext.Provider value={actions}>
        <LotDragProvider>{child}</LotDragProvider>
      </WorkSpaceActionsContext.Provider>
    </ConfigContext.Provider>
  );
  const view = render(wrap(element));
  return { ...view, server, openBox, rerender: (next: ReactElement) => view.rerender(wrap(next)) };
}
