import { useEffect, useMemo, useState } from "react";
import { isRecord, type Rec } from "../records";
import { SchemaFields } from "./SchemaFields";
import type { DocumentViewProps } from "./view/DocumentView";
import "./documentJsonView.css";

const format = (value: unknown) => JSON.stringify(value, null, 2);

function sameJson(text: string, value: unknown): boolean {
  try {
    return format(JSON.parse(text)) === format(value);
  } catch {
    return false;
  }
}

function parsedObject(text: string): Rec | null {
  try {
    const parsed: unknown = JSON.parse(text);
    return isRecord(parsed) ? parsed : null;
  } catch {
    return null;
  }
}

export interface JsonViewProps extends DocumentViewProps {
  data: Rec;
  /** Replaces the whole record with what `update` makes of it. */
  setData: (update: (record: Rec) => Rec) => void;
}

/**
 * A document shown as its JSON text, editable unless the box is read-only: each edit
 * that is a valid JSON object becomes the record, so unsaved changes and saving are real.
 * Above it, the schema's field sections with their widgets edit the same record.
 */
export function DocumentJsonView({ data, schema, readOnly, updateField, setData }: JsonViewProps) {
  const [text, setText] = useState(() => format(data));

  // Changes that come from elsewhere (a save's answer, a live patch) replace the text.
  useEffect(() => {
    setText((current) => (sameJson(current, data) ? current : format(data)));
  }, [data]);

  const invalid = useMemo(() => parsedObject(text) === null, [text]);

  const edit = (next: string) => {
    setText(next);
    const parsed = parsedObject(next);
    if (parsed) setData(() => parsed);
  };

  return (
    <div className="os-json">
      {schema && <SchemaFields schema={schema} record={data} readOnly={readOnly} onChange={updateField} />}
      <textarea
        className={`os-json__text${invalid ? " os-json__text--invalid" : ""}`}
        aria-label="Record"
        spellCheck={false}
        readOnly={readOnly}
        value={text}
        onChange={(event) => edit(event.target.value)}
      />
    </div>
  );
}
