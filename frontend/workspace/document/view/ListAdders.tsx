import { useRef, useState } from "react";
import { isRecord, type Rec } from "../../../foundation/jsonRecord";
import { useConfig } from "../../config/useConfig";
import { RecordSearchBox } from "../../fields/RecordSearchBox";
import { SelectInput } from "../../fields/SelectField";
import { asNewRow, newTempId } from "../../records/rowIdentity";
import { buildRow } from "../../records/templates";
import type { SearchHit } from "../../search/searchHits";
import { useOpenBox } from "../../windows/useWorkSpace";
import { updateList, useDocumentViewScope } from "./documentViewContext";

/** Creating through `api/crudFetchId` and opening the answer: one request at a time, "…" while it runs. */
function useCreateAndOpen(failure: string) {
  const { postFetch } = useConfig();
  const openBox = useOpenBox();
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const create = async (entity: string, document: Rec) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      const answer = await postFetch<{ document_id?: string }>("api/crudFetchId", { document, entity });
      if (answer?.document_id) openBox(entity, answer.document_id);
    } catch (error) {
      console.error(failure, error);
    } finally {
      running.current = false;
      setBusy(false);
    }
  };
  return { busy, create };
}

/** Picks a record by search and adds a row built from it at the top of the list; or creates a new record. */
export function ItemSelector({ config, listKey }: { config: Rec; listKey: string }) {
  const scope = useDocumentViewScope();
  const { postFetch } = useConfig();
  const choices = Array.isArray(config.item_select_entities)
    ? config.item_select_entities.filter(isRecord)
    : [];
  const fixed = typeof config.item_select_entity === "string" ? config.item_select_entity : undefined;
  const [chosen, setChosen] = useState<string>();
  const entity = choices.length > 0 ? chosen : fixed;
  const [text, setText] = useState("");
  const placeholder =
    typeof config.item_select_placeholder === "string" ? config.item_select_placeholder : "Search";
  const { busy, create } = useCreateAndOpen("ItemSelector new error:");

  const pick = async (hit: SearchHit) => {
    setText("");
    try {
      const answer = await postFetch<{ doc?: unknown }>("api/selectedDocument", {
        document_id: hit._id,
        document_model: hit.document_model,
      });
      const doc = isRecord(answer?.doc) ? answer.doc : undefined;
      if (!doc) return;
      const row =
        config.item_select_defaults === "__self"
          ? doc
          : buildRow(config.item_select_defaults, { self: doc, target: scope.latestRecord() });
      updateList(scope, listKey, (list) => [asNewRow(row), ...list]);
    } catch (error) {
      console.error("ItemSelector select error:", error);
    }
  };

  return (
    <div className="dv-adder dv-item-select">
      {choices.length > 0 && (
        <SelectInput
          name="Item type"
          options={choices.map((choice) => ({
            select_value: choice.value,
            select_label: String(choice.label ?? choice.value),
          }))}
          value={chosen ?? ""}
          onChange={(value) => setChosen(typeof value === "string" && value !== "" ? value : undefined)}
          placeholder="select item"
        />
      )}
      <div className={entity ? "dv-item-select__search" : "dv-item-select__search dv-faded"}>
        <RecordSearchBox
          name={placeholder}
          text={text}
          onTextChange={setText}
          narrowing={{ entity, tags: [] }}
          onPick={(hit) => void pick(hit)}
          depth={2}
          placeholder={placeholder}
          disabled={!entity}
        />
      </div>
      <button
        type="button"
        className="os-btn sw-button"
        disabled={!entity}
        onClick={() =>
          entity &&
          void create(
            entity,
            buildRow(config.new_item_defaults, { self: scope.latestRecord(), target: scope.latestRecord() }),
          )
        }
      >
        {busy ? "…" : "new"}
      </button>
    </div>
  );
}

/** Creates a record from defaults built on the document and opens it. */
export function ListFetchIdButton({ config }: { config: Rec }) {
  const scope = useDocumentViewScope();
  const entity = typeof config.list_fetch_id_entity === "string" ? config.list_fetch_id_entity : "";
  const label =
    typeof config.list_fetch_id_label === "string"
      ? config.list_fetch_id_label
      : `ADD ${entity.toUpperCase()}`;
  const { busy, create } = useCreateAndOpen("[ListFetchIdButton]");
  return (
    <button
      type="button"
      className="os-btn sw-button dv-adder"
      onClick={() =>
        void create(
          entity,
          buildRow(config.list_fetch_id_defaults, {
            self: scope.latestRecord(),
            target: scope.latestRecord(),
          }),
        )
      }
    >
      {busy ? "…" : label}
    </button>
  );
}

/** Appends a row built from the rest of its definition against the document. */
export function ListPushButton({ config, listKey }: { config: Rec; listKey: string }) {
  const scope = useDocumentViewScope();
  const { list_push_label: label, ...defaults } = config;
  return (
    <button
      type="button"
      className="os-btn sw-button dv-adder"
      onClick={() =>
        updateList(scope, listKey, (list) => [
          ...list,
          {
            ...buildRow(defaults, { self: scope.latestRecord(), target: scope.latestRecord() }),
            _tempId: newTempId(),
          },
        ])
      }
    >
      {typeof label === "string" ? label : "ADD"}
    </button>
  );
}
