import { useRef, useState } from "react";
import { isRecord, type Rec } from "../../foundation/jsonRecord";
import { useConfig } from "../config/useConfig";
import type { SearchHit } from "../search/searchHits";
import { useOpenBox } from "../windows/useWorkSpace";
import { FieldFrame } from "./FieldFrame";
import {
  type FieldWidgetProps,
  fieldName,
  isReadOnly,
  recordText,
  sectionNumber,
  sectionText,
} from "./fieldTypes";
import { HelperButton } from "./HelperButton";
import { RecordSearchBox } from "./RecordSearchBox";

/** The record a picked hit stands for: the full record when the hit names its model, else the hit. */
async function pickedRecord(
  hit: SearchHit,
  postFetch: ReturnType<typeof useConfig>["postFetch"],
): Promise<Rec> {
  if (!hit.document_model) return hit;
  try {
    const answer = await postFetch<{ doc?: unknown }>("api/selectedDocument", {
      document_id: hit._id,
      document_model: hit.document_model,
    });
    return isRecord(answer?.doc) ? answer.doc : hit;
  } catch {
    return hit;
  }
}

/** `autocomplete_fragment`: picks one record by search, opens it, or creates a new one. */
export function RecordPicker(props: FieldWidgetProps) {
  const { section, value, onChange, record } = props;
  const { postFetch } = useConfig();
  const openBox = useOpenBox();
  const [typed, setTyped] = useState<string | null>(null);
  const [fetching, setFetching] = useState(false);
  const creating = useRef(false);
  const readOnly = isReadOnly(props);
  const key = section.section_key;
  const entity = sectionText(section, "section_entity");
  const chosen = isRecord(value) ? value : undefined;
  const parentKey = sectionText(section, "section_parent_id_key");
  const parent = parentKey ? record[parentKey] : undefined;
  const parentId = isRecord(parent) && parent._id !== undefined ? String(parent._id) : undefined;
  const waitingForParent = parentKey !== undefined && parentId === undefined;
  const tags = Array.isArray(section.section_search_tags) ? section.section_search_tags.map(String) : [];
  const shownText = typed ?? recordText(chosen, sectionText(section, "section_display_key"));

  const pick = async (hit: SearchHit) => {
    setFetching(true);
    const picked = await pickedRecord(hit, postFetch);
    setFetching(false);
    setTyped(null);
    onChange(key, picked);
  };

  const createNew = async () => {
    if (creating.current || !entity) return;
    creating.current = true;
    try {
      const answer = await postFetch<{ document_id?: string }>("api/crudFetchId", { document: {}, entity });
      if (answer?.document_id) openBox(entity, answer.document_id);
    } catch (error) {
      console.error("AutocompleteFragment new error:", error);
    } finally {
      creating.current = false;
    }
  };

  const openId = chosen?._id;
  return (
    <FieldFrame section={section} aside={<HelperButton {...props} />}>
      <div className="sw-row">
        <RecordSearchBox
          name={fieldName(section)}
          text={shownText}
          onTextChange={(text) => {
            setTyped(text);
            if (value !== null && value !== undefined) onChange(key, null);
          }}
          narrowing={{ entity, parentId, tags }}
          onPick={(hit) => void pick(hit)}
          depth={sectionNumber(section, "section_results_depth") ?? 1}
          placeholder={
            waitingForParent ? (sectionText(section, "section_disabled_placeholder") ?? "Search") : "Search"
          }
          disabled={readOnly || waitingForParent || fetching}
          layout={section.section_layout}
        />
        {openId !== undefined && openId !== null && (
          <button
            type="button"
            className="os-btn sw-button"
            onClick={() => openBox(entity ?? String(chosen?.document_entity ?? ""), String(openId))}
          >
            Open
          </button>
        )}
        {section.section_new === true && !chosen && !readOnly && entity && (
          <button type="button" className="os-btn sw-button" onClick={() => void createNew()}>
            New
          </button>
        )}
      </div>
    </FieldFrame>
  );
}
