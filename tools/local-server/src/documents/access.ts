import type { Catalog } from "../catalog.ts";
import type { Caller } from "../http/api.ts";
import { conflict, notFound } from "../http/errors.ts";
import type { DocumentStore, StoredDocument } from "./store.ts";

/** What a caller may do with records: see them, and change those of entities their role edits. */
export class DocumentAccess {
  constructor(
    private readonly documents: DocumentStore,
    private readonly catalog: Catalog,
  ) {}

  /** A record the caller may see; anything else is reported as missing. */
  visible(caller: Caller, id: string, entity?: string): StoredDocument {
    const document = this.find(caller, id);
    if (!document || (entity !== undefined && entity !== document.entity)) throw notFound("Record not found");
    return document;
  }

  /** A record the caller may see, or nothing. */
  find(caller: Caller, id: string): StoredDocument | undefined {
    const document = this.documents.find(id);
    return document && caller.rights.canView(document.entity) ? document : undefined;
  }

  checkEditable(caller: Caller, entity: string): void {
    if (!caller.rights.canView(entity)) throw notFound(`Unknown entity "${entity}"`);
    if (!caller.rights.canEdit(entity)) {
      throw conflict(
        `Your role can view but not change ${this.catalog.entities.get(entity)?.label ?? entity} records`,
      );
    }
  }
}
