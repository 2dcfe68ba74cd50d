import { flushSync } from "react-dom";
import { createRoot } from "react-dom/client";
import type { Rec } from "../../foundation/jsonRecord";
import { DocumentView } from "../../workspace/document/view/DocumentView";
import { GalleryWorkspace } from "./GalleryWorkspace";

const fieldTypes = [
  "text_fragment",
  "number_fragment",
  "select_fragment",
  "date_fragment",
  "toggle_fragment",
  "textarea_fragment",
];

/** A schema of `sections` sections (fields, breaks, a tab bar) ending in a tab list shown as a table. */
export function largeSchema(sections: number): Rec {
  const fields = Array.from({ length: Math.max(sections - 2, 0) }, (_, index) =>
    index % 25 === 24
      ? { section_type: "section_break" }
      : {
          section_type: fieldTypes[index % fieldTypes.length],
          section_key: `field_${index}`,
          section_label: `Field ${index}`,
          section_span: (index % 4) + 1,
          section_global_select: "order_status",
        },
  );
  return {
    sections: [
      ...fields,
      {
        section_type: "section_tabs",
        section_key: "meta__tab",
        section_tabs: [{ tab_label: "Rows", tab_value: "rows" }],
      },
      {
        section_type: "tab_fragment",
        section_list_key: "rows",
        section_table_schema: {
          section_table_columns: [
            { section_key: "name", section_type: "text", section_label: "Name" },
            { section_key: "day", section_type: "datetime", section_label: "Day" },
            { section_key: "duration", section_type: "live_duration", section_label: "Time" },
            { section_key: "done", section_type: "boolean_dot", section_label: "Done" },
            { section_key: "kind", section_type: "entity_map", section_label: "Kind" },
          ],
          section_table_open: { table_open_entity: "order", table_open_key: "$_id" },
          section_table_removable: true,
        },
      },
    ],
  };
}

export function largeRecord(sections: number, rows: number): Rec {
  const record: Rec = { _id: "bench" };
  for (let index = 0; index < sections; index++)
    record[`field_${index}`] = index % 2 ? `value ${index}` : index;
  const start = Date.parse("2026-03-07T10:00:00Z");
  record.rows = Array.from({ length: rows }, (_, index) => ({
    _id: `row-${index}`,
    name: `Row ${index}`,
    day: new Date(start + index * 3600_000).toISOString(),
    time_in_date: new Date(start).toISOString(),
    time_out_date: new Date(start + index * 61_000).toISOString(),
    done: index % 3 === 0,
    kind: "order",
  }));
  return record;
}

/**
 * Milliseconds from mounting a document view of `sections` sections and a tab list of
 * `rows` rows until every row is in the page and laid out.
 */
export function measureFirstPaint(sections: number, rows: number): number {
  const schema = largeSchema(sections);
  const record = largeRecord(sections, rows);
  const host = document.createElement("div");
  host.style.cssText = "position:absolute;left:0;top:0;width:900px;visibility:hidden";
  document.body.append(host);
  const root = createRoot(host);
  const start = performance.now();
  flushSync(() =>
    root.render(
      <GalleryWorkspace>
        <DocumentView
          entity="bench"
          documentId="bench"
          data={record}
          schema={schema}
          readOnly={false}
          updateField={() => {}}
        />
      </GalleryWorkspace>,
    ),
  );
  const shown = host.querySelectorAll(".dv-list-table tbody tr").length;
  host.getBoundingClientRect();
  const elapsed = performance.now() - start;
  root.unmount();
  host.remove();
  if (shown !== rows) throw new Error(`the view showed ${shown} of ${rows} rows`);
  return elapsed;
}

export const documentLab = { measureFirstPaint };

declare global {
  interface Window {
    documentLab?: typeof documentLab;
  }
}
