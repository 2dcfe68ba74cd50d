import { fireEvent, screen, waitFor } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import { renderInWorkspace } from "../../testing/renderInWorkspace";
import { snapshotStepRequest, snapshotSteps, steppedSnapshot } from "../windows/snapshotBoxes";
import { SnapshotNavHeader } from "./SnapshotNavHeader";
import { SnapshotsPanel } from "./SnapshotsPanel";

const stored = {
  snapshotId: "o1@3",
  olderSnapshotId: "o1@2",
  newerSnapshotId: null,
  data: { _id: "o1" },
  entity: "order",
};

describe("snapshot steps", () => {
  it.each([
    ["the newest stored snapshot leads newer to the live view", stored, { snapshotId: "o1@2" }, "live"],
    [
      "a middle one steps both ways",
      { ...stored, newerSnapshotId: "o1@4" },
      { snapshotId: "o1@2" },
      { snapshotId: "o1@4" },
    ],
    [
      "the live view opened from the list has no newer step",
      { ...stored, snapshotId: "live-o1" },
      { snapshotId: "o1@2" },
      null,
    ],
    [
      "the live view reached by stepping has none either",
      { ...stored, snapshotId: null, olderSnapshotId: null },
      null,
      null,
    ],
  ])("%s", (_name, payload, older, newer) => {
    expect(snapshotSteps(payload)).toEqual({ older, newer });
  });

  it("asks for the live view by the shown record and entity, and titles every step SNAP", () => {
    expect(snapshotStepRequest(stored, "live")).toEqual({ document_id: "o1", entity: "order" });
    expect(snapshotStepRequest(stored, { snapshotId: "o1@2" })).toEqual({ snapshot_id: "o1@2" });
    const answer = {
      data: { _id: "o1", document_title: "ORD-1" },
      entity: "order",
      older_id: "o1@3",
      newer_id: null,
    };
    expect(steppedSnapshot(answer, "live")).toEqual({
      title: "SNAP :: ORD-1",
      payload: {
        data: answer.data,
        diff: {},
        array_summaries: {},
        box_config: null,
        entity: "order",
        snapshotId: null,
        snapshotDate: null,
        createdBy: null,
        olderSnapshotId: "o1@3",
        newerSnapshotId: null,
      },
    });
  });
});

describe("SnapshotNavHeader", () => {
  it("steps one at a time through updateFloat; a failed step leaves the box and is logged", async () => {
    const updateFloat = vi.fn();
    let answer: (value: unknown) => void = () => {};
    let fail: (error: Error) => void = () => {};
    const { server } = renderInWorkspace(<SnapshotNavHeader boxId="snapshot-o1@3" payload={stored} />, {
      postFetch: () =>
        new Promise((resolve, reject) => {
          answer = resolve;
          fail = reject;
        }),
      actions: { updateFloat },
    });
    fireEvent.click(screen.getByRole("button", { name: "newer" }));
    fireEvent.click(screen.getByRole("button", { name: "older" }));
    expect(server.mock.calls).toEqual([["api/snapshotFetch", { document_id: "o1", entity: "order" }]]);
    answer({
      data: { _id: "o1", document_title: "ORD-1" },
      diff: { order_status: "changed" },
      older_id: "o1@3",
    });
    await waitFor(() => expect(updateFloat).toHaveBeenCalledTimes(1));
    expect(updateFloat.mock.calls[0]?.[1].title).toBe("SNAP :: ORD-1");
    expect(updateFloat.mock.calls[0]?.[1].payload.diff).toEqual({ order_status: "changed" });

    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    await waitFor(() =>
      expect(screen.getByRole("button", { name: "older" }).hasAttribute("disabled")).toBe(false),
    );
    fireEvent.click(screen.getByRole("button", { name: "older" }));
    fail(new Error("gone"));
    await waitFor(() => expect(log).toHaveBeenCalledWith("[SnapshotNavHeader]", expect.any(Error)));
    expect(updateFloat).toHaveBeenCalledTimes(1);
    log.mockRestore();
  });
});

describe("SnapshotsPanel", () => {
  const list = {
    snapshot_docs: [
      { _id: "o1@2", created_date: "2026-03-07T15:04:00Z", created_by: { user_full_name: "Maya Ortiz" } },
      { _id: "o1@1", created_date: "2026-03-06T09:00:00Z", created_by: null },
    ],
    snapshot_page: 0,
    snapshot_pages: 1,
  };

  it("lists the versions under Since Last Save; opens one at a time, dimming the row being opened", async () => {
    let opened: () => void = () => {};
    const openSnapshotWindow = vi.fn(() => new Promise<void>((resolve) => (opened = resolve)));
    const openLiveSnapshotWindow = vi.fn(async () => {});
    renderInWorkspace(<SnapshotsPanel documentId="o1" entity="order" />, {
      postFetch: async () => list,
      actions: { openSnapshotWindow, openLiveSnapshotWindow },
    });
    const rows = await screen.findAllByRole("row");
    expect(rows.map((row) => row.textContent)).toEqual([
      "Since Last Save",
      expect.stringMatching(/^Mar 7 - .+Maya Ortiz$/),
      expect.stringMatching(/^Mar 6 - .+System$/),
    ]);
    fireEvent.click(rows[1] as Element);
    expect(rows[1]?.className).toContain("os-snapshots__row--opening");
    fireEvent.click(rows[0] as Element);
    expect(openLiveSnapshotWindow).not.toHaveBeenCalled();
    opened();
    await waitFor(() => expect(rows[1]?.className).not.toContain("opening"));
    fireEvent.click(rows[0] as Element);
    expect(openSnapshotWindow).toHaveBeenCalledWith("o1@2");
    expect(openLiveSnapshotWindow).toHaveBeenCalledWith("o1", "order");
  });

  it("a record without snapshots has no Since Last Save row", async () => {
    renderInWorkspace(<SnapshotsPanel documentId="o1" entity="order" />, {
      postFetch: async () => ({ snapshot_docs: [], snapshot_pages: 1 }),
    });
    await screen.findByText("No snapshots yet");
    expect(screen.queryByText("Since Last Save")).toBeNull();
  });
});
