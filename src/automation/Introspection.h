#pragma once
// Introspection XML and type information generated from the slot tables.

#include "automation/SlotTable.h"

#include <QString>
#include <QStringList>

namespace qv::iface {

QString dispIdText(std::uint32_t id);  // "0x60030014"

// <interface> element of a class's typed interface: one method per operation,
// one property per property name, each annotated with qv_Runtime.DispId.
QString interfaceXml(const Interface& itf);
// The fixed interfaces every object implements.
QString objectInterfaceXml();
QString dispatchInterfaceXml();
QString factoryInterfaceXml();
// The stateless session object (/qv_Runtime/Session) and its Posted signal.
QString sessionInterfaceXml();
// The client-side interfaces the server calls or reads.
QString clientObjectInterfaceXml();

// A complete introspection document of one object of the class (all its
// interfaces), as installed for other programs.
QString objectNodeXml(const Interface& itf);

// The standard interfaces a served node answers: Introspectable and Peer
// (Ping, GetMachineId), with Properties when the node has properties.
QString standardInterfacesXml(bool withProperties);

// An introspection document: the DOCTYPE, the interfaces in `inner`, then a
// child node per name of `children`.
QString nodeXml(const QString& inner, const QStringList& children = {});

// GetTypeInfo: the full slot table as JSON (order as in the type
// description, the slot position in the interface, hidden slots included).
QString typeInfoJson(const Interface& itf);

}  // namespace qv::iface
