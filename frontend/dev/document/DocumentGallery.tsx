import { useCallback, useState } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import type { ChangeMarks } from "../../workspace/document/view/changeMarks";
import { DocumentView } from "../../workspace/document/view/DocumentView";
import { GalleryWorkspace } from "./GalleryWorkspace";
import {
  companySchema,
  itemSchema,
  orderSchema,
  sampleArraySummaries,
  sampleCompany,
  sampleDiff,
  sampleItem,
  sampleOrder,
} from "./sampleRecords";

function Box({
  title,
  entity,
  schema,
  initial,
  readOnly = false,
  diff,
  arraySummaries,
}: {
  title: string;
  entity: string;
  schema: Rec;
  initial: Rec;
  readOnly?: boolean;
  diff?: ChangeMarks;
  arraySummaries?: Rec;
}) {
  const [data, setData] = useState(initial);
  const [width, setWidth] = useState(760);
  const updateField = useCallback(
    (key: string, value: unknown) => setData((previous) => ({ ...previous, [key]: value })),
    [],
  );
  return (
    <section className="gallery-doc" aria-label={title}>
      <h2>
        {title}{" "}
        <label>
          width{" "}
          <select value={width} onChange={(event) => setWidth(Number(event.target.value))}>
            <option value={760}>760 px</option>
            <option value={420}>420 px</option>
          </select>
        </label>
      </h2>
      <div className="gallery-doc__box" style={{ width }}>
        <DocumentView
          entity={entity}
          documentId={String(initial._id)}
          data={data}
          schema={schema}
          readOnly={readOnly}
          diff={diff}
          arraySummaries={arraySummaries}
          updateField={updateField}
        />
      </div>
      <details>
        <summary>Record</summary>
        <pre>{JSON.stringify(data, null, 2)}</pre>
      </details>
    </section>
  );
}

/** The demo order, company and item laid out by the local server's schemas: editable, and as a marked snapshot. */
export function DocumentGallery() {
  return (
    <GalleryWorkspace>
      <h1>Document view</h1>
      <Box title="Order" entity="order" schema={orderSchema} initial={sampleOrder()} />
      <Box title="Company" entity="company" schema={companySchema} initial={sampleCompany()} />
      <Box title="Item" entity="item" schema={itemSchema} initial={sampleItem()} />
      <Box
        title="Order snapshot"
        entity="order"
        schema={orderSchema}
        initial={sampleOrder()}
        readOnly
        diff={sampleDiff}
        arraySummaries={sampleArraySummaries}
      />
    </GalleryWorkspace>
  );
}
