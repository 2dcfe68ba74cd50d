import { type RefObject, useEffect, useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { globalBoxHooks } from "../boxes/globalBoxHooks";
import { useConfig } from "../config/useConfig";
import { relativeDay, shortDate, timeOfDay } from "../fields/displayFormats";
import type { ListKind } from "./counters";

const sources: Record<ListKind, { path: string; width: number; label: string }> = {
  links: { path: "api/linksFetch", width: 320, label: "Shared links" },
  flags: { path: "api/flagsFetch", width: 300, label: "Flags" },
  reminders: { path: "api/remindersFetchAll", width: 300, label: "Reminders" },
};

/** The entity and record a row opens. */
function target(kind: ListKind, row: Rec): [unknown, unknown] {
  if (kind === "links") return [row.link_entity, row.link_document_id];
  if (kind === "flags") return [row.flag_document_entity, row.flag_document_id];
  return [row.reminder_entity, row.reminder_document_id];
}

function RowText({
  kind,
  row,
  entityName,
}: {
  kind: ListKind;
  row: Rec;
  entityName: (key: unknown) => string;
}) {
  if (kind === "links") {
    const creator = isRecord(row.created_by) ? row.created_by.user_full_name : undefined;
    return (
      <>
        <span className="os-global-list__line">
          <span className="os-tag os-tag--blue">{`${typeof creator === "string" && creator ? creator : "Shared Link"} :: ${entityName(row.link_entity)}`}</span>
          <span>{shortDate(row.created_date)}</span>
        </span>
        <div className="os-global-list__message">{String(row.link_message || "-")}</div>
      </>
    );
  }
  if (kind === "reminders") {
    return (
      <>
        <span className="os-global-list__line">
          <span className="os-tag os-tag--red">{`${relativeDay(row.reminder_due_date)} ${timeOfDay(row.reminder_due_date)}`}</span>
          <span>{entityName(row.reminder_entity)}</span>
        </span>
        <div className="os-global-list__message">{String(row.reminder_details || "-")}</div>
      </>
    );
  }
  return (
    <>
      <span className="os-tag os-tag--orange">{entityName(row.flag_document_entity)}</span>
      <div className="os-global-list__message">{String(row.flag_message ?? "")}</div>
    </>
  );
}

/**
 * The pop-up list of a counter, fetched when it opens ("Loading…", then the rows or "Nothing
 * Here"). A row opens its record in a floating box; a link is then marked seen.
 */
export function GlobalList({
  kind,
  onClose,
  counterRef,
}: {
  kind: ListKind;
  onClose: () => void;
  counterRef: RefObject<HTMLElement | null>;
}) {
  const { postFetch, entityMap, setLinkCount } = useConfig();
  const [rows, setRows] = useState<Rec[] | null>(null);
  const root = useRef<HTMLDivElement>(null);
  const source = sources[kind];

  useEffect(() => {
    let current = true;
    setRows(null);
    postFetch<{ hits?: Rec[] }>(source.path, {}).then(
      (answer) => current && setRows(Array.isArray(answer.hits) ? answer.hits : []),
      () => current && setRows([]),
    );
    return () => {
      current = false;
    };
  }, [postFetch, source.path]);

  useEffect(() => {
    const onPress = (event: PointerEvent) => {
      const node = event.target as Node;
      if (!root.current?.contains(node) && !counterRef.current?.contains(node)) onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("pointerdown", onPress, true);
    window.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("pointerdown", onPress, true);
      window.removeEventListener("keydown", onKey);
    };
  }, [onClose, counterRef]);

  const entityName = (key: unknown) => (typeof key === "string" ? (entityMap[key] ?? key) : "");
  const press = async (row: Rec) => {
    const [entity, id] = target(kind, row);
    if (entity && id) globalBoxHooks.openBox?.(String(entity), String(id), row);
    onClose();
    if (kind !== "links" || !row._id) return;
    try {
      const answer = await postFetch<{ linkCount?: number }>("api/linkSeen", { link_id: row._id });
      if (typeof answer.linkCount === "number") setLinkCount(answer.linkCount);
    } catch {
      // The counter stays as it was.
    }
  };

  return (
    <div
      className="os-global-list"
      ref={root}
      role="dialog"
      aria-label={source.label}
      style={{ width: source.width }}
    >
      {rows === null ? (
        <p className="os-global-list__status">Loading…</p>
      ) : rows.length === 0 ? (
        <p className="os-global-list__status">Nothing Here</p>
      ) : (
        rows.map((row, index) => (
          <button
            type="button"
            key={String(row._id ?? index)}
            className="os-global-list__row"
            onClick={() => void press(row)}
          >
            <RowText kind={kind} row={row} entityName={entityName} />
          </button>
        ))
      )}
    </div>
  );
}
