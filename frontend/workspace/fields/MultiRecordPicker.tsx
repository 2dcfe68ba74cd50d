import { useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { recordText } from "./fieldTypes";
import { RecordSearchBox } from "./RecordSearchBox";

export interface MultiRecordPickerProps {
  name: string;
  value: unknown;
  onChange: (records: Rec[]) => void;
  entity?: string;
  parentId?: string;
  displayKey?: string;
  depth?: number;
  placeholder?: string;
  readOnly?: boolean;
}

/** Several records chosen by search, shown as chips; a pressed chip leaves the list. */
export function MultiRecordPicker({
  name,
  value,
  onChange,
  entity,
  parentId,
  displayKey = "document_title",
  depth = 1,
  placeholder,
  readOnly = false,
}: MultiRecordPickerProps) {
  const [text, setText] = useState("");
  const chosen = Array.isArray(value) ? value.filter(isRecord) : [];
  const idOf = (entry: Rec) => (entry._id === undefined ? undefined : String(entry._id));
  return (
    <div className="sw-multi">
      <div className="sw-multi__chips">
        {chosen.map((entry, index) => {
          const label = recordText(entry, displayKey) || "—";
          return readOnly ? (
            <span key={idOf(entry) ?? index} className="sw-tag">
              {label}
            </span>
          ) : (
            <button
              key={idOf(entry) ?? index}
              type="button"
              className="sw-tag sw-tag--removable"
              aria-label={`Remove ${label}`}
              onClick={() => onChange(chosen.filter((other) => other !== entry))}
            >
              {label} ×
            </button>
          );
        })}
      </div>
      {!readOnly && (
        <RecordSearchBox
          name={name}
          text={text}
          onTextChange={setText}
          narrowing={{ entity, parentId }}
          depth={depth}
          placeholder={placeholder}
          onPick={(hit) => {
            setText("");
            const id = idOf(hit);
            if (id === undefined || !chosen.some((entry) => idOf(entry) === id)) onChange([...chosen, hit]);
          }}
        />
      )}
    </div>
  );
}
