import { act, fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { ToastProvider } from "../../foundation/toast/ToastProvider";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { LotDragProvider } from "../drag/LotDragProvider";
import { DOC_PATCH_EVENT } from "../live/liveEvents";
import { FilesPanel } from "./FilesPanel";
import { FlagsPanel } from "./FlagsPanel";
import { GraphDrawer } from "./GraphDrawer";
import { SharePanel } from "./SharePanel";

const patch = (docId: string, fields: Record<string, unknown>) =>
  act(() => {
    window.dispatchEvent(new CustomEvent(DOC_PATCH_EVENT, { detail: { docId, patch: fields } }));
  });

describe("SharePanel", () => {
  it("sends to the chosen staff with an empty message, then clears the choice and shows the answer", async () => {
    const maya = { _id: "u2", document_title: "Maya Ortiz", user_full_name: "Maya Ortiz" };
    const { server } = renderInWorkspace(<SharePanel documentId="o1" entity="order" title="" />, {
      postFetch: async (path) => {
        if (path === "api/searchMaster") return { hits: [maya] };
        if (path === "api/linkEdit")
          return {
            link_docs: [{ _id: "l1", link_user: maya, created_by: { user_full_name: "Avery Quinn" } }],
          };
        return { link_docs: [] };
      },
    });
    await screen.findByText("empty");
    const send = screen.getByRole("button", { name: "Send" });
    expect(send.hasAttribute("disabled")).toBe(true);
    fireEvent.focus(screen.getByRole("textbox", { name: "Share with" }));
    fireEvent.click(await screen.findByRole("option"));
    fireEvent.keyDown(screen.getByRole("textbox", { name: "Message" }), { key: "Enter" });
    await screen.findByRole("cell", { name: "Maya Ortiz" });
    expect(server).toHaveBeenCalledWith("api/linkEdit", {
      boxData: {
        link_entity: "order",
        link_document_id: "o1",
        link_message: "",
        link_users: [maya],
        title: "order",
      },
    });
    expect(screen.queryByRole("button", { name: "Remove Maya Ortiz" })).toBeNull();
    expect(screen.getByRole("cell", { name: "Avery Quinn" })).toBeTruthy();
  });
});

describe("FlagsPanel", () => {
  it("a mute changes the button only when the server's patch arrives", async () => {
    const flag = { _id: "o1", flag_message: "Check with the customer", flag_muted_at: null };
    const { server } = renderInWorkspace(<FlagsPanel documentId="o1" entity="order" />, {
      postFetch: async (path) => (path === "api/flagFetch" ? { flags: [flag] } : {}),
    });
    fireEvent.click(await screen.findByRole("button", { name: "mute" }));
    expect(server).toHaveBeenCalledWith("api/flagToggleMute", {
      flag_id: "o1",
      flag_document_entity: "order",
      flag_document_id: "o1",
    });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.getByRole("button", { name: "mute" })).toBeTruthy();
    patch("o2", { flag_docs: [] });
    patch("o1", { flag_docs: [{ ...flag, flag_muted_at: "2026-03-10T12:00:00Z" }] });
    expect(screen.getByRole("button", { name: "muted" }).getAttribute("title")).toBe("Unmute");
  });
});

describe("GraphDrawer", () => {
  it("shows Empty Graph at once for an empty list, without a request", () => {
    const { server } = renderInWorkspace(<GraphDrawer graph={[]} />);
    expect(screen.getByText("Empty Graph")).toBeTruthy();
    expect(server).not.toHaveBeenCalled();
  });

  it("groups the answer for the newest list and opens a row's record", async () => {
    const answers: ((value: unknown) => void)[] = [];
    const { server, openBox, rerender } = renderInWorkspace(
      <GraphDrawer graph={[{ entity: "order", id: "o1" }]} />,
      {
        postFetch: () => new Promise((resolve) => answers.push(resolve)),
      },
    );
    expect(screen.getByText("Loading Graph...")).toBeTruthy();
    rerender(<GraphDrawer graph={[{ entity: "order", id: "o2" }]} />);
    expect(server.mock.calls.map(([, body]) => body)).toEqual([
      { graph: [{ entity: "order", id: "o1" }] },
      { graph: [{ entity: "order", id: "o2" }] },
    ]);
    const group = (title: string) => ({
      key: "company",
      label: "Company",
      rows: [{ entity: "company", id: "c1", entity_label: "Company", document_title: title }],
    });
    answers[1]?.({ graph_groups: [group("Birch Supply")] });
    await screen.findByText("Birch Supply");
    answers[0]?.({ graph_groups: [group("Stale Co")] });
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(screen.queryByText("Stale Co")).toBeNull();
    fireEvent.click(screen.getByText("Birch Supply"));
    expect(openBox).toHaveBeenCalledWith("company", "c1");
  });
});

describe("FilesPanel", () => {
  const renderFiles = (fileDocs: Record<string, unknown>[]) =>
    renderInWorkspace(
      <ToastProvider>
        <LotDragProvider>
          <FilesPanel fileDocs={fileDocs} onPickedPaths={vi.fn()} />
        </LotDragProvider>
      </ToastProvider>,
    );

  const file = (status: string) => ({
    _id: `f-${status}`,
    file_name: `${status}.pdf`,
    file_upload_status: status,
    created_date: new Date(Date.now() - 3 * 86_400_000).toISOString(),
    created_by: status === "Processed" ? { user_full_name: "Maya Ortiz" } : null,
  });

  it("tags each status by colour and opens only a processed file's record", () => {
    const { openBox } = renderFiles([file("Extracting"), file("Processed"), file("Waiting")]);
    expect(screen.getByText("Extracting").className).toBe("os-tag os-tag--orange");
    expect(screen.getByText("Processed").className).toBe("os-tag os-tag--green");
    expect(screen.getByText("Waiting").className).toBe("os-tag");
    fireEvent.click(screen.getByRole("button", { name: "Extracting.pdf" }));
    expect(openBox).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Processed.pdf" }));
    expect(openBox).toHaveBeenCalledWith("file", "f-Processed");
    expect(screen.getAllByText("3d")).toHaveLength(3);
    expect(screen.getByText("Maya Ortiz")).toBeTruthy();
    expect(screen.getAllByText("—")).toHaveLength(2);
  });

  it("reads the empty text without files", async () => {
    renderFiles([]);
    await waitFor(() => expect(screen.getByText("Drag files onto this window to upload")).toBeTruthy());
  });
});
