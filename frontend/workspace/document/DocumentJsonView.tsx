import { useEffect, useMemo, useState } from "react";
import { isRecord, type Rec } from "../records";
import { SchemaFields } from "./SchemaFields";
import { type DocumentRecordInput, useDocumentRecord } from "./useDocumentRecord";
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

/**
 * A document shown as its JSON text, editable unless the box is read-only: each edit
 * that is a valid JSON object becomes the record, so unsaved changes and saving are real.
 * Above it, the schema's field sections with their widgets edit the same record.
 */
export function DocumentJsonView(props: DocumentRecordInput) {
  const { data, setData, loading, boxConfig } = useDocumentRecord(props);
  const [text, setText] = useState(() => (data ? format(data) : ""));

  // Changes that come from elsewhere (a save's answer, a live patch) replace the text.
  useEffect(() => {
    if (data) setText((current) => (sameJson(current, data) ? current : format(data)));
  }, [data]);

  const invalid = useMemo(() => parsedObject(text) === null, [text]);

  if (loading) return <p className="os-json__status">Loading…</p>;
  if (!data) return <p className="os-json__status">Failed to load document.</p>;

  const edit = (next: string) => {
    setText(next);
    const parsed = parsedObject(next);
    if (parsed) setData(parsed);
  };

  const schema = isRecord(boxConfig?.workspaceSchema) ? boxConfig.workspaceSchema : undefined;
  const updateField = (key: string, value: unknown) =>
    setData((previous) => (previous ? { ...previous, [key]: value } : previous));

  return (
    <div className="os-json">
      {schema && (
        <SchemaFields schema={schema} record={data} readOnly={props.readonly} onChange={updateField} />
      )}
      <textarea
        className={`os-json__text${invalid ? " os-json__text--invalid" : ""}`}
        aria-label="Record"
        spellCheck={false}
        readOnly={props.readonly}
        value={text}
        onChange={(event) => edit(event.target.value)}
      />
    </div>
  );
}
