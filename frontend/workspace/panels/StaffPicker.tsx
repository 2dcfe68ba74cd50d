import { useState } from "react";
import { firstText, isRecord, type Rec } from "../../foundation/jsonRecord";
import { RecordSearchBox } from "../fields/RecordSearchBox";

/** One staff member chosen by search (entity "staff"), shown by full name. */
export function StaffPicker({
  name,
  value,
  placeholder,
  onChange,
}: {
  name: string;
  value: unknown;
  placeholder: string;
  onChange: (staff: Rec | null) => void;
}) {
  const [typed, setTyped] = useState<string | null>(null);
  const chosen = isRecord(value) ? value : undefined;
  return (
    <RecordSearchBox
      name={name}
      text={typed ?? firstText(chosen?.user_full_name) ?? ""}
      onTextChange={(text) => {
        setTyped(text);
        if (chosen) onChange(null);
      }}
      narrowing={{ entity: "staff" }}
      placeholder={placeholder}
      onPick={(hit) => {
        setTyped(null);
        onChange(hit);
      }}
    />
  );
}
