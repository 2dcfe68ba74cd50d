import { useRef } from "react";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { useConfig } from "../../config/useConfig";
import { resolveTemplate, templateText } from "../../records/templates";
import { useOpenBox } from "../../windows/useWorkSpace";
import { exactMark, markClass } from "./changeMarks";
import { useDocumentViewScope } from "./documentViewContext";
import { schemaOrderKey } from "./sectionLayout";
import { passesShowIf } from "./showIf";

const present = (value: unknown) => value !== undefined && value !== null && value !== "";

/** A new record's fields from the item's defaults: each template resolved on the card, or kept raw when it resolves to nothing. */
export function headerDefaults(defaults: Rec, card: Rec): Rec {
  return Object.fromEntries(
    Object.entries(defaults).map(([key, template]) => {
      const value = resolveTemplate(template, { self: card });
      return [key, present(value) ? value : template];
    }),
  );
}

function NewRecordButton({ label, entity, defaults }: { label: string; entity: string; defaults: Rec }) {
  const { postFetch } = useConfig();
  const openBox = useOpenBox();
  const running = useRef(false);
  const create = async () => {
    if (running.current) return;
    running.current = true;
    try {
      const answer = await postFetch<{ document_id?: string }>("api/crudFetchId", {
        document: defaults,
        entity,
      });
      if (answer?.document_id) openBox(entity, answer.document_id);
    } catch (error) {
      console.error("[HeaderItem] crudFetchId error:", error);
    } finally {
      running.current = false;
    }
  };
  return (
    <button type="button" className="os-btn sw-button--small dv-head-item" onClick={() => void create()}>
      {label || "new"}
    </button>
  );
}

function HeaderItem({ item, card, markPath }: { item: Rec; card: Rec; markPath: string }) {
  const { diff } = useDocumentViewScope();
  const openBox = useOpenBox();
  const label = templateText(item.card_header_label, { self: card });
  const openKey = resolveTemplate(item.card_header_open_key, { self: card });
  const openEntity = resolveTemplate(item.card_header_open_entity, { self: card });
  const mark =
    typeof item.section_key === "string" ? exactMark(diff, `${markPath}.${item.section_key}`) : undefined;
  const marked = markClass("dv-head-item", mark);
  if (present(openKey) && present(openEntity)) {
    return (
      <button
        type="button"
        className={`os-btn sw-button--small dv-head-item${marked}`}
        onClick={() => openBox(String(openEntity), String(openKey))}
      >
        {label || "open"}
      </button>
    );
  }
  if (isRecord(item.card_header_open_defaults) && present(openEntity)) {
    return (
      <NewRecordButton
        label={label}
        entity={String(openEntity)}
        defaults={headerDefaults(item.card_header_open_defaults, card)}
      />
    );
  }
  if (!label) return null;
  const colors = isRecord(item.card_header_colors) ? item.card_header_colors : {};
  const color = typeof colors[label] === "string" ? (colors[label] as string) : undefined;
  return (
    <span
      className={`dv-tag${marked}`}
      style={color ? { background: color, borderColor: color } : undefined}
      data-mark={mark}
    >
      {label}
    </span>
  );
}

/** A card header's items whose rule passes on the card's record. */
export function HeaderItems({ items, card, markPath }: { items: unknown; card: Rec; markPath: string }) {
  const list = Array.isArray(items) ? items.filter(isRecord) : [];
  return (
    <>
      {list
        .filter((item) => passesShowIf(item.show_if, card))
        .map((item, index) => (
          <HeaderItem key={schemaOrderKey(index)} item={item} card={card} markPath={markPath} />
        ))}
    </>
  );
}
