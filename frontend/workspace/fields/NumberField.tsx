import { useEffect, useId, useState } from "react";
import { groupedNumber, toNumber } from "./displayFormats";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldWidgetProps, fieldName, isReadOnly, sectionNumber, valueText } from "./fieldTypes";

/** The read-only text: with a number of fraction digits, en-US grouping and exactly that many decimals. */
export function numberText(value: unknown, fractionDigits: number | undefined): string {
  const number = toNumber(value);
  if (fractionDigits === undefined || number === undefined) return valueText(value);
  return groupedNumber(number, fractionDigits);
}

export interface NumberInputProps {
  name: string;
  id?: string;
  value: unknown;
  onChange: (value: number | null) => void;
  fractionDigits?: number;
  disabled?: boolean;
}

/** A number input that reports a number, or null once emptied; the typed text is kept while it means the same number. */
export function NumberInput({ name, id, value, onChange, fractionDigits, disabled }: NumberInputProps) {
  const [text, setText] = useState(() => valueText(value));
  useEffect(() => {
    setText((current) => (toNumber(current) === toNumber(value) ? current : valueText(value)));
  }, [value]);
  return (
    <input
      id={id}
      className="sw-input"
      type="number"
      aria-label={name}
      step={fractionDigits === undefined ? "any" : 1 / 10 ** fractionDigits}
      disabled={disabled}
      value={text}
      onChange={(event) => {
        const typed = event.target.value;
        setText(typed);
        const number = toNumber(typed);
        if (typed.trim() === "") onChange(null);
        else if (number !== undefined) onChange(number);
      }}
    />
  );
}

/** `number_fragment` and `money_fragment`. */
export function NumberField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const id = useId();
  const digits = sectionNumber(section, "section_fraction_digits");
  return (
    <FieldFrame section={section} labelFor={id}>
      {isReadOnly(props) ? (
        <FieldValue text={numberText(value, digits)} />
      ) : (
        <NumberInput
          id={id}
          name={fieldName(section)}
          value={value}
          fractionDigits={digits}
          onChange={(next) => onChange(section.section_key, next)}
        />
      )}
    </FieldFrame>
  );
}
