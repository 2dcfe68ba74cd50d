import type { Rec } from "../../foundation/jsonRecord";
import { Card, CardRow } from "../ui/Card";
import { Tag } from "../ui/Tag";
import { driveStatusTag, mountButton } from "./driveStatus";
import type { SystemCategory } from "./systemCategories";
import { dateText, gigabytesText, terabytesText } from "./systemTexts";
import type { SystemData } from "./useSystemData";

const record = (value: unknown): Rec =>
  typeof value === "object" && value !== null && !Array.isArray(value) ? (value as Rec) : {};
const shown = (value: unknown) =>
  value === undefined || value === null || value === "" ? "—" : String(value);

function HostCards({ summary, loading }: { summary: Rec | null; loading: boolean }) {
  if (loading || !summary)
    return (
      <Card title="Host">
        <p className="os-admin-card__text">Loading…</p>
      </Card>
    );
  const host = record(summary.host);
  const cpu = record(host.cpu);
  const storage = record(host.storage);
  const stack = record(summary.stack);
  const services = Array.isArray(stack.services) ? (stack.services as Rec[]) : [];
  return (
    <>
      <Card title="Host">
        <CardRow label="CPU">{shown(cpu.model)}</CardRow>
        <CardRow label="Cores">{shown(cpu.cores)}</CardRow>
        <CardRow label="Disk">
          {storage.usePercent == null ? "—" : `${String(storage.usePercent)} used`}
        </CardRow>
      </Card>
      <Card title="Stack">
        <CardRow label="Project">{shown(stack.projectName)}</CardRow>
        <CardRow label="Containers">{shown(stack.containerCount)}</CardRow>
        <CardRow label="Services">{services.length}</CardRow>
      </Card>
      {services.length > 0 && (
        <Card title="Services">
          {services.map((service) => (
            <CardRow key={String(service.key ?? service.service)} label={shown(service.service)}>
              {gigabytesText(service.storageBytes)}
            </CardRow>
          ))}
        </Card>
      )}
    </>
  );
}

function SizeFigure({ bytes }: { bytes: unknown }) {
  return (
    <>
      {gigabytesText(bytes)} <span className="os-admin-card__faint">{terabytesText(bytes)}</span>
    </>
  );
}

function DriveCards({ data }: { data: SystemData }) {
  const { drive, mountAction, mount } = data;
  if (drive.loading && !drive.data)
    return (
      <Card title="Backup Drive">
        <p className="os-admin-card__text">Loading…</p>
      </Card>
    );
  if (!drive.data) return null;
  const tag = driveStatusTag(drive.data.status);
  const usage = drive.data.usage ? record(drive.data.usage) : null;
  const button = mountButton(mountAction, drive.data.mounted === true);
  return (
    <>
      <Card title="Backup Drive" aside={<Tag tone={tag.tone}>{tag.label}</Tag>}>
        <p className="os-admin-card__text">{shown(drive.data.message)}</p>
      </Card>
      {usage && (
        <Card title="Usage">
          <CardRow label="Used">
            <SizeFigure bytes={usage.usedBytes} />
          </CardRow>
          <CardRow label="Free">
            <SizeFigure bytes={usage.freeBytes} />
          </CardRow>
          <CardRow label="Total">
            <SizeFigure bytes={usage.totalBytes} />
          </CardRow>
          <CardRow label="Use %">{usage.usePercent == null ? "—" : `${String(usage.usePercent)}%`}</CardRow>
        </Card>
      )}
      <Card
        title="Mount"
        aside={
          <button
            type="button"
            className={`os-tag os-tag--${button.tone} os-mount-button`}
            disabled={button.disabled}
            onClick={() => button.action && void mount(button.action)}
          >
            {button.label}
          </button>
        }
      >
        <p className="os-admin-card__text">{button.note}</p>
      </Card>
    </>
  );
}

function StaffCards({ staff, loading }: { staff: Rec[]; loading: boolean }) {
  if (loading)
    return (
      <Card title="Staff">
        <p className="os-admin-card__text">Loading…</p>
      </Card>
    );
  if (staff.length === 0)
    return (
      <Card title="Staff">
        <p className="os-admin-card__text">No staff found.</p>
      </Card>
    );
  const online = staff.filter((entry) => entry.is_online === true);
  const offline = staff.filter((entry) => entry.is_online !== true);
  return (
    <>
      {online.length > 0 && (
        <Card title="Online" aside={<Tag tone="green">{online.length}</Tag>}>
          {online.map((entry) => (
            <div key={String(entry._id)} className="os-staff">
              <strong>{shown(entry.user_full_name)}</strong>
              <span className="os-admin-card__faint">
                {entry.duration_last_action_os ? `${String(entry.duration_last_action_os)} · ` : ""}
                {dateText(entry.duration_last_action_date)}
              </span>
            </div>
          ))}
        </Card>
      )}
      <Card title="Offline" aside={<Tag tone="gray">{offline.length}</Tag>}>
        {offline.map((entry) => (
          <div key={String(entry._id)} className="os-staff os-staff--offline">
            <span>{shown(entry.user_full_name)}</span>
            {entry.duration_last_action_date ? (
              <span className="os-admin-card__faint">
                Last seen {dateText(entry.duration_last_action_date)}
              </span>
            ) : null}
          </div>
        ))}
      </Card>
    </>
  );
}

/** The right column of the System page, by category. */
export function SideColumn({ category, data }: { category: SystemCategory; data: SystemData }) {
  if (category === "resources")
    return <HostCards summary={data.summary.data} loading={data.summary.loading} />;
  if (category === "backups") return <DriveCards data={data} />;
  return <StaffCards staff={data.staff.data} loading={data.staff.loading} />;
}
