import type { ReactNode } from "react";

export interface ClosedFieldProps {
  name: string;
  /** What the button opens, for assistive technology. */
  popup: "listbox" | "dialog";
  open: boolean;
  disabled: boolean;
  onToggle: () => void;
  /** Clears the value; no clear control without it (an empty field) or while disabled. */
  onClear?: () => void;
  children: ReactNode;
}

/** The closed face of a pop-up field: a button showing the value that opens it, and a clear control. */
export function ClosedField({ name, popup, open, disabled, onToggle, onClear, children }: ClosedFieldProps) {
  return (
    <div className="sw-select__closed">
      <button
        type="button"
        className="sw-select__toggle"
        aria-label={name}
        aria-haspopup={popup}
        aria-expanded={open}
        disabled={disabled}
        onClick={onToggle}
      >
        {children}
      </button>
      {onClear && !disabled && (
        <button type="button" className="sw-clear" aria-label={`Clear ${name}`} onClick={onClear}>
          ×
        </button>
      )}
    </div>
  );
}
