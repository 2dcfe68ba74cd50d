import { act, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { type ReactNode, useMemo, useState } from "react";
import { describe, expect, it } from "vitest";
import { ToastProvider } from "../../foundation/toast/ToastProvider";
import { renderInWorkspace, type TestPostFetch } from "../../testing/renderInWorkspace";
import { type BoxController, BoxControllerContext } from "../../workspace/boxes/boxController";
import { ReportView } from "./ReportView";

// The report view in a box frame that shows the header controls the view hands it.
function Frame({ children }: { children: ReactNode }) {
  const [slot, setSlot] = useState<ReactNode>(null);
  const controller = useMemo(() => ({ setRightSlot: setSlot }) as unknown as BoxController, []);
  return (
    <ToastProvider>
      <BoxControllerContext.Provider value={controller}>
        <header data-testid="header">{slot}</header>
        {children}
      </BoxControllerContext.Provider>
    </ToastProvider>
  );
}

const pickSheet = {
  title: "Pick sheet",
  report_export_name: "Pick sheet SO-1",
  can_save: true,
  sections: [
    { type: "report_title", title: "Pick sheet SO-1" },
    {
      type: "shop_table",
      id: "lines",
      rows: [
        {
          cells: [
            { text: "Socket set", header: true },
            { text: "tick", editable: true, field: "picked_1" },
            { text: "tock", editable: true, field: "picked_2" },
            { text: "plain" },
          ],
        },
      ],
    },
  ],
};

function server(report: object, reportDoc: object | undefined, save?: TestPostFetch): TestPostFetch {
  return async (path, body) => {
    if (path === "api/reportFetch") return { report, reportDoc };
    if (path === "api/reportSave") return save ? save(path, body) : { reportDoc: body.reportDoc };
    throw new Error(`unexpected ${path}`);
  };
}

const cell = (field: string) => document.querySelector(`.report-page [data-field="${field}"]`) as HTMLElement;
const saveButton = () => screen.getByRole("button", { name: /^(saved|unsaved|saving)$/ });

async function shown(report: object, reportDoc?: object, save?: TestPostFetch) {
  const view = renderInWorkspace(
    <Frame>
      <ReportView reportName="pick_sheet" documentId="o1" />
    </Frame>,
    { postFetch: server(report, reportDoc, save) },
  );
  await waitFor(() => expect(document.querySelector(".report-page")).not.toBeNull());
  return view;
}

describe("ReportView", () => {
  it("fetches the report for its record and shows it on a page with its footer", async () => {
    const { server: calls } = await shown(pickSheet, { _id: "d1" });
    expect(calls).toHaveBeenCalledWith("api/reportFetch", { report_name: "pick_sheet", document_id: "o1" });
    expect(document.querySelectorAll(".report-page")).toHaveLength(1);
    expect(document.querySelector(".rp-footer")?.textContent).toBe("Pick sheet SO-11");
    expect((screen.getByRole("button", { name: "Export" }) as HTMLButtonElement).disabled).toBe(false);
    expect(saveButton()?.textContent).toBe("saved");
  });

  it("toggles live cells, compares the copies by content and saves the working copy", async () => {
    const { server: calls } = await shown(pickSheet, { _id: "d1", picked_1: true });
    const user = userEvent.setup();
    expect(cell("picked_1")?.textContent).toBe("X");
    await user.click(cell("picked_1"));
    expect(cell("picked_1")?.textContent).toBe("");
    expect(saveButton()?.textContent).toBe("unsaved");
    await user.click(cell("picked_1"));
    expect(saveButton()?.textContent).toBe("saved");

    await user.click(cell("picked_2"));
    await user.click(saveButton());
    await waitFor(() => expect(saveButton()?.textContent).toBe("saved"));
    expect(calls).toHaveBeenCalledWith("api/reportSave", {
      reportDoc: { _id: "d1", picked_1: true, picked_2: true },
    });
    expect(cell("picked_2")?.textContent).toBe("X");
  });

  it("keeps both copies when a save fails, so it still reads unsaved", async () => {
    await shown(pickSheet, { _id: "d1" }, async () => {
      throw new Error("Locked");
    });
    const user = userEvent.setup();
    await user.click(cell("picked_1"));
    await user.click(saveButton());
    await waitFor(() => expect(saveButton()?.textContent).toBe("unsaved"));
    expect(cell("picked_1")?.textContent).toBe("X");
  });

  it("shows a cell's text, makes no cell live and offers no save when the report does not save", async () => {
    await shown({ ...pickSheet, can_save: false }, { _id: "d1", picked_1: true });
    expect(cell("picked_1")).toBeNull();
    expect(document.querySelector(".report-page td")?.textContent).toBe("tick");
    expect(screen.queryByRole("button", { name: /saved/ })).toBeNull();
  });

  it.each([
    ["the fetch fails", async () => Promise.reject(new Error("offline"))],
    ["the answer has no report", async () => ({})],
  ])("reads 'Failed to load report.' when %s, with Export disabled", async (_name, answer) => {
    renderInWorkspace(
      <Frame>
        <ReportView reportName="gone" documentId={null} />
      </Frame>,
      { postFetch: answer },
    );
    expect(screen.getByText("Loading report…")).not.toBeNull();
    expect(await screen.findByText("Failed to load report.")).not.toBeNull();
    expect((screen.getByRole("button", { name: "Export" }) as HTMLButtonElement).disabled).toBe(true);
  });

  it("shows only the newest report when an older answer comes in late", async () => {
    const answers: Record<string, (value: unknown) => void> = {};
    const { rerender } = renderInWorkspace(
      <Frame>
        <ReportView reportName="first" documentId={null} />
      </Frame>,
      {
        postFetch: (_path, body) =>
          new Promise((resolve) => {
            answers[String(body.report_name)] = resolve;
          }),
      },
    );
    rerender(
      <Frame>
        <ReportView reportName="second" documentId={null} />
      </Frame>,
    );
    const titled = (title: string) => ({ report: { sections: [{ type: "report_title", title }] } });
    await act(async () => answers.second?.(titled("Second")));
    await act(async () => answers.first?.(titled("First")));
    await waitFor(() => expect(screen.getByRole("heading", { level: 1 })?.textContent).toBe("Second"));
  });

  it("takes its controls out of the header when it goes", async () => {
    const { rerender } = await shown(pickSheet, { _id: "d1" });
    expect(screen.getByTestId("header").childElementCount).toBe(1);
    rerender(<Frame>{null}</Frame>);
    expect(screen.getByTestId("header").childElementCount).toBe(0);
  });
});
