import { useCallback, useRef, useState } from "react";
import { useEscapeKey } from "../../foundation/ui/useEscapeKey";
import { useOutsidePress } from "../../foundation/ui/useOutsidePress";
import type { SelectOption } from "../config/configTypes";
import { useConfig } from "../config/useConfig";
import { ClosedField } from "./ClosedField";
import { FieldFrame, FieldValue } from "./FieldFrame";
import { type FieldSection, type FieldWidgetProps, fieldName, isReadOnly, popupClass } from "./fieldTypes";
import {
  choiceKey,
  choiceLabel,
  chosenList,
  filterOptions,
  selectOptions,
  toggleChoice,
} from "./selectOptions";

export interface SelectInputProps {
  name: string;
  options: SelectOption[];
  value: unknown;
  onChange: (value: unknown) => void;
  multiple?: boolean;
  searchable?: boolean;
  placeholder?: string;
  layout?: unknown;
  disabled?: boolean;
}

/** A select of one or several options in a pop-up, with an optional search box and a clear control. */
export function SelectInput({
  name,
  options,
  value,
  onChange,
  multiple = false,
  searchable = false,
  placeholder = "—",
  layout,
  disabled = false,
}: SelectInputProps) {
  const [open, setOpen] = useState(false);
  const [query, setQuery] = useState("");
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);
  useEscapeKey(open, close);

  const chosen = multiple ? chosenList(value) : [];
  const chosenKeys = new Set(chosen.map(choiceKey));
  const single = multiple ? "" : choiceKey(value);
  const empty = multiple ? chosen.length === 0 : single === "";
  const shown = filterOptions(options, searchable ? query : "");

  const pick = (option: SelectOption) => {
    if (multiple) onChange(toggleChoice(chosen, option.select_value));
    else {
      onChange(option.select_value);
      setOpen(false);
    }
  };

  return (
    <div className="sw-select" ref={root}>
      <ClosedField
        name={name}
        popup="listbox"
        open={open}
        disabled={disabled}
        onToggle={() => {
          setQuery("");
          setOpen((current) => !current);
        }}
        onClear={empty ? undefined : () => onChange(multiple ? [] : "")}
      >
        {empty ? (
          <span className="sw-placeholder">{placeholder}</span>
        ) : multiple ? (
          chosen.map((entry) => (
            <span key={choiceKey(entry)} className="sw-tag">
              {choiceLabel(options, entry)}
            </span>
          ))
        ) : (
          choiceLabel(options, value)
        )}
      </ClosedField>
      {open && (
        <div className={popupClass(layout)}>
          {searchable && (
            <input
              className="sw-input"
              placeholder="Search..."
              aria-label={`Search ${name}`}
              value={query}
              // biome-ignore lint/a11y/noAutofocus: the search box is what a user opening it types into
              autoFocus
              onChange={(event) => setQuery(event.target.value)}
            />
          )}
          <div className="sw-options" role="listbox" aria-label={name} aria-multiselectable={multiple}>
            {shown.length === 0 && <div className="sw-options__none">No options</div>}
            {shown.map((option) => {
              const key = choiceKey(option.select_value);
              const selected = multiple ? chosenKeys.has(key) : key === single;
              return (
                <div
                  key={key}
                  role="option"
                  aria-selected={selected}
                  className={`sw-options__item${selected ? " sw-options__item--chosen" : ""}`}
                  onClick={() => pick(option)}
                  onKeyDown={(event) => {
                    if (event.key === "Enter") pick(option);
                  }}
                  tabIndex={-1}
                >
                  {multiple && <span className="sw-options__check">{selected ? "✓" : ""}</span>}
                  {option.select_label}
                </div>
              );
            })}
          </div>
        </div>
      )}
    </div>
  );
}

function readOnlyText(section: FieldSection, options: SelectOption[], value: unknown): string {
  if (section.section_select_multi === true)
    return chosenList(value)
      .map((entry) => choiceLabel(options, entry))
      .join(", ");
  return choiceLabel(options, value);
}

/** `select_fragment`: single or multiple, with options from the section or a global list. */
export function SelectField(props: FieldWidgetProps) {
  const { section, value, onChange } = props;
  const { globalSelects } = useConfig();
  const options = selectOptions(section, globalSelects);
  return (
    <FieldFrame section={section}>
      {isReadOnly(props) ? (
        <FieldValue text={readOnlyText(section, options, value)} />
      ) : (
        <SelectInput
          name={fieldName(section)}
          options={options}
          value={value}
          onChange={(next) => onChange(section.section_key, next)}
          multiple={section.section_select_multi === true}
          searchable={section.section_options_show_search === true}
          layout={section.section_layout}
        />
      )}
    </FieldFrame>
  );
}
